// A small editor view for the tests of pages and dialogs: no data of its own, its form a button
// before and after a container for a page, and a record of the window messages it received.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/shell/fview_generic.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <vector>

class ProbeView : public FViewGeneric {
public:
    ProbeView() : FViewGeneric("FViewPA", 335)
    {
        auto* layout = new QVBoxLayout(ContentArea());
        before = new QPushButton(QStringLiteral("Before"), ContentArea());
        holder = new QWidget(ContentArea());
        after = new QPushButton(QStringLiteral("After"), ContentArea());
        layout->addWidget(before);
        layout->addWidget(holder);
        layout->addWidget(after);
    }

    std::vector<std::uint32_t> messages;
    int saves = 0;
    QPushButton* before = nullptr;
    QWidget* holder = nullptr;
    QPushButton* after = nullptr;

protected:
    void LoadData(bool) override {}
    void EnableDetails(bool, bool) override {}
    void SendLiveUpdate() override {}
    void SaveData() override { ++saves; }
    int LogChanges() override { return 1; }
    bool event(QEvent* event) override
    {
        if (const PostedMessageEvent* message = PostedMessageEvent::From(event))
            messages.push_back(message->Id());
        return FViewGeneric::event(event);
    }
};
