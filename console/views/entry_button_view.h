// What the page button and speed-dial button views share: a function button bound to a record
// that the page list or the speed-dial list keeps for one of its entries, with the record's name
// in the title and its own name before it in the tooltip. A press and a release of its button
// send nothing; a click acts on the entry. A refused click shows an error picture that a timer of
// the view ends. User-interface thread only.
#pragma once

#include "console/views/function_button_page_object.h"

#include <QTimer>

class EntryButtonView : public FunctionButtonPageObject {
    Q_OBJECT
public:
    // How long the error picture stays.
    static constexpr int kErrorTimeMs = 2000;

    ~EntryButtonView() override;

    // The view's name, followed by ": " and the record's name while one is bound.
    void GetTooltipText(QString& text) const;
    // The tooltip of the view and of its button.
    void GetDefaultLabel(QString& label) const override { GetTooltipText(label); }
    // The record's name in the view's text colour; nothing while unbound.
    void DrawLabel(QPainter& painter) override;
    // The view's timers: its error timer ends the error picture.
    void OnTimer(int id);

    const QTimer& ErrorTimer() const { return m_errorTimer; }

protected:
    // The view of kind and tag on `page`, named by the string `name`, bound to `record` and
    // counted on it when one is given; its button's caption is the record's name, else the view's.
    EntryButtonView(QWidget* page, SizeInfo* sizeInfo, PageObjectDbase* record, int kindCode, const char* tagFormat,
                    int tagCode, unsigned name, int errorTimer);

    // The click of the button.
    virtual void OnClicked() = 0;
    // The error picture's time is over: the record back to its idle state and its picture.
    virtual void OnErrorTimeOver() = 0;
    void StartErrorTimer() { m_errorTimer.start(); }

    // A press and a release send nothing; a click goes to OnClicked.
    void RunAction(int action) override;
    // The view's labels are not filled; the button keeps its caption.
    void TakeRecordName() override {}

private:
    QTimer m_errorTimer;
    const int m_errorTimerId;
    const unsigned m_name;
};
