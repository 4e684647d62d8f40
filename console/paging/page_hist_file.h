// The page history's day files: one UTF-16 text file per calendar day, "YYYYMMDD.PHF" in the
// console's output folder, a header and then one line per page, in the day the page was shown.
// Nothing in the system reads them back.
#pragma once

#include "console/services/paging_service.h"

#include <string>

// "hh:mm:ss" of the record's time, in its 12-hour form when asked.
std::string PageHistTimeText(const PageHistTime& time, bool twelveHour);

// The day file's name for the date of `time`: "YYYYMMDD.PHF".
std::string PageHistFileName(const PageHistTime& time);

// The header a new day file starts with, dated with `time`'s date; every line ends in "\n".
std::string PageHistFileHeader(const PageHistTime& time);

// The record's line, without its line end: type to 15 characters, format to 8, code (trailing
// blanks removed) to 16, channel (`channelName`, the name of the record's channel when it was
// queued) to 16, frequency to 9, each cut or padded and followed by " \t"; then the status and
// the time. A voice annotation has "---" for channel and frequency; 255 is "Selected".
std::string FormatPageHistFileLine(const CPageHistData& record, const std::string& channelName, bool twelveHour);
