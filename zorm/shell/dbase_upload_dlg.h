// The confirmation of the Upload Database command. Before the user sees it, a central processor
// whose database has an older schema than the program's brings a warning that the upload may lose
// or change data. OK starts the upload; Cancel leaves everything as it was.
//
// The main frame opens it with open() (modal for the user, without a loop of its own).
#pragma once

#include "zorm/shell/link_dialog.h"

inline constexpr const char* kUploadToOlderFormatText =
    "You are attempting to upload to a previous database format.\n"
    "Some data may be lost or modified in the system database to compensate for unsupported features.";

// Whether an upload to a central processor of the schema warns first: any schema but the
// program's own.
bool UploadWarnsOfOlderFormat(int systemSchema);

class DbaseUploadDlg : public LinkDialog {
    Q_OBJECT

public:
    enum { IDD = 183 };
    enum : int { IDC_UPLOAD_QUESTION = 1393 };

    explicit DbaseUploadDlg(QWidget* parent = nullptr);

    // Closes the box, then starts the upload.
    void accept() override;

protected:
    // The warning of an older schema.
    void OnInitDialog() override;
};
