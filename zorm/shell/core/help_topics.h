// The help topics of the configuration manager: which page of the help file belongs to a form or
// dialog, by its resource id. Most ids have a fixed topic; the frame's own ids take the topic of
// the active form, and two dialogs choose their topic by the mode they are shown in.
#pragma once

#include <optional>

// The answer for an id without a topic.
inline constexpr int kNoHelpTopic = -1;
// The topic an editor's title-bar help posts for a form without one.
inline constexpr int kUnlistedFormHelpTopic = 255;

// What the lookup needs to know of the windows open when help is asked for.
struct HelpWindows {
    // The resource id of the active form or dialog, 0 when there is none; the frame's ids 128
    // and 129 answer its topic.
    int activeHelpId = 0;
    // The peripheral circuit dialog (311) while it is open: whether it is in its second mode.
    std::optional<bool> circuitDialogSecondMode;
    // The channel frequency dialog (319) while it is open: whether it edits cross muting (else
    // cross busies).
    std::optional<bool> frequencyDialogCrossMuting;
};

// The topic of resource id `id`: 0 for the help file's default page, kNoHelpTopic for an id
// without one (and for 311 and 319 while their dialog is not open).
int GetHelpTopic(int id, const HelpWindows& windows = {});

// The topic an editor's title-bar help posts for form `formId`: its topic, or
// kUnlistedFormHelpTopic when it has none.
int GetFormHelpTopic(int formId, const HelpWindows& windows = {});
