/*
 * Reads a toolbar's numbers from text, or from the built-in resource with the given id. All
 * numbers are collected and checked first, so a failed read leaves the caller's toolbar as it was.
 */
#include "support/widgets/toolbarresource.h"

#include "support/widgets/bitmapresource.h"

#include <QFile>
#include <QList>

#include <algorithm>

int ToolbarResource::ImageCount() const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](int id) { return id != 0; }));
}

bool ParseToolbarResource(const QByteArray& text, ToolbarResource& toolbar)
{
    std::vector<int> numbers;
    for (QByteArray line : text.split('\n')) {
        const auto comment = line.indexOf('#');
        if (comment >= 0)
            line.truncate(comment);
        for (const QByteArray& word : line.simplified().split(' ')) {
            // Splitting a blank or comment-only line still yields one empty word.
            if (word.isEmpty())
                continue;
            bool ok = false;
            const int value = word.toInt(&ok);
            if (!ok || value < 0 || value > 0xFFFF)
                return false;
            numbers.push_back(value);
        }
    }
    // Three numbers are enough and give a toolbar without items. The text "1 16 15 10 0 11" gives
    // three items and two images.
    if (numbers.size() < 3 || numbers[1] == 0 || numbers[2] == 0)
        return false;
    toolbar.wVersion = numbers[0];
    toolbar.wWidth = numbers[1];
    toolbar.wHeight = numbers[2];
    toolbar.items.assign(numbers.begin() + 3, numbers.end());
    return true;
}

bool LoadToolbarResource(int id, ToolbarResource& toolbar)
{
    InitWidgetResources();
    QFile file(QStringLiteral(":/toolbars/%1").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ParseToolbarResource(file.readAll(), toolbar);
}
