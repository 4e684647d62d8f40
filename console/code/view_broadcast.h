// The refresh of the views when a record changes: the records never hold their views, so the main
// window finds them by the record's index and kind code on the document's pages, in page order,
// and on the docked object bar's page last. A channel's change also reaches the summary lists
// that hold it.
#pragma once

class CMultiplePageDoc;
class PageObjectDbase;
class ResourcePageService;

// What the broadcast walks: the document's pages (none without a document) and the docked bar's
// page (none without the bar).
struct BroadcastPages {
    const CMultiplePageDoc* document = nullptr;
    ResourcePageService* docked = nullptr;
};

void UpdatePageObjects(const BroadcastPages& pages, int index, int kindCode, int updateKind, int extra);
// One page of it: a channel reaches every view of the channel and the summary lists holding it;
// the receiver list also gets the extra value; any other record only its first view on the page.
void UpdatePageObjectsOnPage(ResourcePageService& page, int index, int kindCode, int updateKind, int extra);
// Draws every view of the record again.
void RepaintPageObjects(const BroadcastPages& pages, int index, int kindCode);
// Destroys the record's first view on each page (the bar then arranges its views again, through
// `arrangeBar`); a channel also leaves the two lists.
void RemovePageObjects(const BroadcastPages& pages, int index, int kindCode, void (*arrangeBar)());
// The channel leaves the summary list and the receiver list; their views are told (kind 3).
void RemoveChannelFromLists(const BroadcastPages& pages, int channel);
// After a configuration was read: the views of every disabled record go; a disabled channel
// without views leaves the lists.
void RemoveDisabledRecordViews(const BroadcastPages& pages, void (*arrangeBar)());
// Before records are deleted (every record when `record` is null): every view bound to one lets
// go of it.
void ReleaseRecordViews(const BroadcastPages& pages, const PageObjectDbase* record);
// After the records changed: every view that let go binds to the record of its kind and index;
// those whose record is gone are destroyed (the bar then arranges its views again).
void BindRecordViewsAgain(const BroadcastPages& pages, void (*arrangeBar)());
// Every view shows its record anew (a whole refresh).
void RefreshAllPageObjects(const BroadcastPages& pages);
