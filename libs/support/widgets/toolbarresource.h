// Toolbar resources: which command each image of a toolbar's drawing stands for. The text
// form holds the version (1), the image width and height, then the command ids in image order,
// 0 for a separator (which has no image); "#" starts a comment.
#pragma once

#include <QByteArray>

#include <vector>

struct ToolbarResource {
    int wVersion = 0;
    int wWidth = 0;
    int wHeight = 0;
    std::vector<int> items;  // command ids, 0 for a separator

    int ImageCount() const;
};

// False when the text is not a toolbar (too short, not numbers, sizes not positive).
bool ParseToolbarResource(const QByteArray& text, ToolbarResource& toolbar);
// The toolbar resource of the id; false when there is none or it does not read.
bool LoadToolbarResource(int id, ToolbarResource& toolbar);
