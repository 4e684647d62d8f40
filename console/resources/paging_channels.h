// Which radio channels the paging dialogs and the RAC entry offer.
#pragma once

// The channel (0 to 127) can carry a page: its record and the summary list's record exist, the
// operator may control it, it is shown (by a view of its own, or listed in a shown summary list),
// its current interface is neither a mobile radio nor a trunked digital one, and it is not
// receive-only.
bool IsChannelUsableForPaging(int channel);
