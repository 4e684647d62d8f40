// A small editor of the four PAs' names for the tests of the editors' base view and of the main
// frame's views: the list of the PAs and the name of the selected one, live updates of the PA's
// image region.
#pragma once

#include "zorm/dbase/db_audio.h"
#include "zorm/shell/fview_generic.h"

#include <memory>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

// The image region kind of a PA.
inline constexpr int kRegionPA = 19;

class PaEditor : public FViewGeneric {
public:
    static constexpr int IDC_PA_LIST = 1200;
    static constexpr int IDC_PA_NAME_LABEL = 1201;
    static constexpr int IDC_PA_NAME = 1202;

    PaEditor();

    QListWidget& List() const { return *m_list; }
    QLineEdit& Name() const { return *m_name; }
    QPushButton& Button(int id) const;

    // Calls of the table's operations.
    int reloads = 0;
    int deleted = 0;

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;

private:
    void ShowDetails();
    void OnNameEdited(const QString& text);

    std::unique_ptr<DbRArray<DbPA>> m_pas;
    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
};
