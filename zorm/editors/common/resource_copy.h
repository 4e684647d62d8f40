// The editors' copy of the document's hardware resource tree: the views reserve and release in it
// and hand it back on save when it is the document's.
#pragma once

#include "zorm/shell/core/resource_model.h"

#include <memory>

class CZORMWinDoc;

// A copy of the document's tree; `own` says whether it is one (handed back on save). Without a
// document or a tree, the stand-in that has nothing to offer.
std::unique_ptr<ResourceModel> TakeResourceCopy(const CZORMWinDoc* doc, bool& own);
