// An editor dialog for tests: it edits a copy of a relay's port in the row of the audio box relay
// dialogs, titled as one of them.
#pragma once

#include "zorm/editors/common/editor_dialog.h"

#include <QTimer>

#include <functional>

struct TestRelay {
    int port = 255;
    bool operator==(const TestRelay&) const = default;
};

class TestRelayDialog : public EditorDialog {
public:
    static constexpr ZormDialog kRow = ZormDialog::YemRelay;
    static constexpr int kHelpTopic = 7;

    TestRelayDialog(FViewGeneric* view, TestRelay& relay) : EditorDialog(view, kRow, kHelpTopic), copy(relay)
    {
        setWindowTitle(QStringLiteral("Local PTT Relay"));
    }

    EditedCopy<TestRelay> copy;

protected:
    bool HoldsChanges() const override { return copy.Changed(); }
    void WriteBack() override { copy.WriteBack(); }
};

// Runs the dialog modally, `whileOpen` acting on it once it runs; a dialog still open a while
// later ends with -99, so that a fault fails the test instead of hanging it.
inline int RunModal(EditorDialog& dialog, const std::function<void()>& whileOpen)
{
    QTimer::singleShot(0, &dialog, whileOpen);
    QTimer::singleShot(20000, &dialog, [&dialog] { dialog.done(-99); });
    return dialog.DoModal();
}
