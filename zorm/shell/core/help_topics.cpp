/*
 * Maps a resource id to a help page number. Ids with a fixed page are looked up in a table, while
 * the frame's two ids and two dialogs are decided first from the window state the caller passes
 * in. The form variant wraps the same lookup and only replaces the answer for an id without a
 * topic. Nothing is stored between calls.
 */
#include "zorm/shell/core/help_topics.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kMainFrameId = 128;
constexpr int kDocumentId = 129;
constexpr int kCircuitDialogId = 311;
constexpr int kFrequencyDialogId = 319;

// Both ends belong to the range, so a single id has first equal to last.
struct TopicRange {
    int first;
    int last;
    int topic;
};

// Ids of a fixed topic; topic 0 is the help file's default page.
constexpr TopicRange kTopics[] = {
    {0, 0, 0},          {100, 100, 0},      {180, 181, 0},      {183, 183, 0},      {185, 185, 0},
    {251, 251, 0},      {380, 380, 0},      {535, 536, 0},      {538, 538, 0},      {559, 560, 0},
    {1001, 1001, 0},    {1239, 1239, 0},    {0xE800, 0xE81F, 0}, {0xE8FF, 0xE8FF, 0},
    {334, 334, 1},      {315, 315, 2},      {314, 314, 3},      {310, 310, 4},      {215, 215, 7},
    {336, 336, 8},      {335, 335, 9},      {130, 130, 10},     {332, 332, 10},     {383, 383, 10},
    {388, 389, 10},     {331, 331, 11},     {333, 333, 12},     {330, 330, 13},     {317, 317, 14},
    {327, 327, 15},     {316, 316, 16},     {325, 325, 17},     {212, 212, 18},     {309, 309, 20},
    {307, 307, 21},     {326, 326, 22},     {214, 214, 23},     {216, 216, 24},     {213, 213, 25},
    {211, 211, 26},     {217, 217, 27},     {640, 641, 27},     {670, 670, 27},     {381, 381, 28},
    {101, 101, 29},     {439, 439, 29},     {441, 444, 29},     {562, 562, 29},     {194, 194, 30},
    {346, 346, 31},     {344, 344, 32},     {343, 343, 33},     {342, 342, 34},     {341, 341, 35},
    {340, 340, 36},     {339, 339, 37},     {348, 348, 38},     {345, 345, 39},     {347, 347, 40},
    {391, 391, 41},     {385, 385, 44},     {384, 384, 45},     {338, 338, 47},     {396, 396, 48},
    {382, 382, 49},     {438, 438, 50},     {600, 600, 51},     {597, 597, 52},     {362, 362, 53},
    {644, 644, 54},     {103, 103, 55},     {664, 664, 57},     {665, 665, 58},     {318, 318, 59},
};

int TableTopic(int id)
{
    // The first match wins, but the ranges do not overlap, so their order does not matter. Id 443
    // falls in 441 to 444 and gives topic 29.
    const auto found = std::ranges::find_if(kTopics, [id](const TopicRange& each) { return id >= each.first && id <= each.last; });
    return found == std::end(kTopics) ? kNoHelpTopic : found->topic;
}

}  // namespace

int GetHelpTopic(int id, const HelpWindows& windows)
{
    switch (id) {
    case kMainFrameId:
    case kDocumentId: {
        // The frame stands for the form or dialog active in it; the frame itself has the default page.
        const int active = windows.activeHelpId;
        // Ruling out the frame's own ids here keeps the recursion one level deep; an active id of
        // 128 would otherwise call itself without end. With 311 active and its second mode on, the
        // inner call gives 6.
        return active == 0 || active == kMainFrameId || active == kDocumentId ? 0 : GetHelpTopic(active, windows);
    }
    case kCircuitDialogId:
        // This tests whether the dialog is open, not its mode; the mode is read only afterwards,
        // when the optional holds a value.
        if (!windows.circuitDialogSecondMode)
            return kNoHelpTopic;
        return *windows.circuitDialogSecondMode ? 6 : 5;
    case kFrequencyDialogId:
        if (!windows.frequencyDialogCrossMuting)
            return kNoHelpTopic;
        return *windows.frequencyDialogCrossMuting ? 61 : 60;
    default:
        return TableTopic(id);
    }
}

int GetFormHelpTopic(int formId, const HelpWindows& windows)
{
    const int topic = GetHelpTopic(formId, windows);
    // Compared with kNoHelpTopic rather than tested for zero, because topic 0 is a real answer,
    // the default page.
    return topic == kNoHelpTopic ? kUnlistedFormHelpTopic : topic;
}
