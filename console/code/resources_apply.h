// What follows when the resources dialog's OK changes the views on the pages: the consequences
// of a record losing its last view or getting its first, and the sets of resources the console
// electronics are told of afterwards.
#pragma once

#include "console/code/resources_model.h"

class PageObjectDbase;

// The number of distinct general I/O points that views show now (the dialog's limit counts them).
int ShownGeneralIOCount();
// A record's last view left the pages: a channel's activity log entries go (unless a shown
// summary list still holds it), as do those of a summary list's channels that have no view of
// their own; a latched All Mute, Ring or Supervisory button tells the electronics it was let go.
void OnLastResourceViewGone(const PageObjectDbase& record);
// A record got a view: a channel's or a summary list's channels' activity log history comes back
// with their first view, and the activity log is refreshed after a channel's.
void OnResourceViewMade(const PageObjectDbase& record);
// The sets of the kinds that changed, in the electronics' order, each with the dialogs that
// follow it (the page list after the channels, the speed dial after the telephone lines).
void SendResourceBitsets(const ResourceChangeFlags& flags);
