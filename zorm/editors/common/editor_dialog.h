// A modal dialog that an editor view opens (relay choices, frequency lists, circuit kinds, audio
// ports): it works on a copy of what it edits and writes it back only on OK and only when the
// copy changed; logging and sending stay with the view. Cancel, the close box and Esc ask 458
// before changes are lost. While it runs it stands in its row of the program's dialogs, so that
// the main frame can close it before a system database download: without changes it is
// cancelled, with changes the user is asked (152, closing by itself after 8 seconds) whether to
// save them: Yes runs OK, No cancels, the box's own end leaves the dialog open. F1 asks the main
// window for the dialog's help topic. User-interface thread only.
#pragma once

#include "zorm/shell/fview_generic.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QDialog>
#include <QPointer>


class EditorDialog : public QDialog {
    Q_OBJECT

public:
    // The question's box closes itself after this many seconds.
    static constexpr int kCloseQuestionSeconds = 8;

    EditorDialog(FViewGeneric* view, ZormDialog row, int helpTopic, QWidget* parent = nullptr);
    ~EditorDialog() override;

    FViewGeneric* View() const { return m_view; }
    ZormDialog Row() const { return m_row; }
    int HelpTopic() const { return m_helpTopic; }

    // Runs the dialog modally, standing in its row meanwhile; the button that ended it.
    int DoModal();
    // The main frame's close before a download.
    void CloseForDownload();

    // OK: the copy written back when it changed, then the dialog ends.
    void accept() override;
    // Cancel, Esc and the close box: with changes the user is asked first.
    void reject() override;

protected:
    // Whether the copy differs from what it was taken from.
    virtual bool HoldsChanges() const = 0;
    // Writes the copy back.
    virtual void WriteBack() = 0;

    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<FViewGeneric> m_view;
    ZormDialog m_row;
    int m_helpTopic;
    bool m_running = false;
};

// A copy of a record that a dialog edits: Changed while it differs from the original, WriteBack
// puts it into the original.
template <class Record>
class EditedCopy {
public:
    explicit EditedCopy(Record& original) : m_original(original), m_copy(original) {}
    Record& Copy() { return m_copy; }
    const Record& Copy() const { return m_copy; }
    bool Changed() const { return m_copy != m_original; }
    void WriteBack() { m_original = m_copy; }

private:
    Record& m_original;
    Record m_copy;
};
