/*
 * Takes the document's resource tree, or a NoResourceModel in its place, so the caller gets an
 * object either way.
 */
#include "zorm/editors/common/resource_copy.h"

#include "zorm/shell/core/document.h"

std::unique_ptr<ResourceModel> TakeResourceCopy(const CZORMWinDoc* doc, bool& own)
{
    std::unique_ptr<ResourceModel> copy = doc ? doc->GetResourceInfo() : nullptr;
    own = copy != nullptr;
    if (!copy)
        copy = std::make_unique<NoResourceModel>();
    return copy;
}
