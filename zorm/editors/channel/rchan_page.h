// What the radio channel general editor asks of each of its tab pages. Every page edits the
// channel that the view hands it (the working copy of the selected list row), for the main or the
// alternate interface. User-interface thread only.
#pragma once

#include <QWidget>

class DbChannel;

class RChanPage {
public:
    virtual ~RChanPage() = default;
    // The page itself, as the tab control shows it.
    virtual QWidget* Widget() = 0;
    // Whether the main (true) or the alternate interface is edited.
    virtual void SelectInterface(bool main) = 0;
    // The controls from the channel.
    virtual void Load(const DbChannel& channel, int channelIndex) = 0;
    // The controls into the channel; true when something changed.
    virtual bool Store(DbChannel& channel) = 0;
    // Logs the differences between the working and the stored channel; true when there are.
    virtual bool Compare(const DbChannel& working, const DbChannel& stored) = 0;
    // Whether the page's controls hold valid data.
    virtual bool IsValid() const = 0;
    virtual void Enable(bool enable, bool clear) = 0;
};
