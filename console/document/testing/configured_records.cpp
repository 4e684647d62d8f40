/*
 * Builds the default records anew, then steps through each category's positions until the lookup
 * answers null and marks every record found as defined and enabled.
 */
#include "console/document/testing/configured_records.h"

#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"

void BuildConfiguredRecords()
{
    SysResDb_G.BuildDefaultRecords();
    for (int category = 0; category <= CATEGORY_FIRE_AMP; ++category)
        for (int position = 0; PageObjectDbase* record = SysResDb_G.GetCategoryRecord(category, position); ++position) {
            record->SetDefined(true);
            record->SetEnabled(true);
        }
}
