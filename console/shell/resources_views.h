// The resources dialog's OK carried out on the pages: the views whose records were taken off a
// page go, the records added get views (cascaded over the visible part of their page, or put on
// the docked bar), and the electronics are told the sets that changed.
#pragma once

class ResourcesModel;

void ApplyResourcesChanges(const ResourcesModel& model);
