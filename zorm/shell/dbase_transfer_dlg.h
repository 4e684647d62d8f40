// The progress box of a database transfer: a download of the system database from the central
// processor or an upload of the application database to it. It shows a looping picture, what is
// being done, the share done on a bar of 1,000 steps and as a percentage, and the kilobytes done.
// The transfer itself is driven elsewhere and reports its bytes through SetProgress; the end of
// the transfer cancels the box.
//
// The main frame opens it with open() (modal for the user, without a loop of its own) and keeps
// it while the transfer runs.
#pragma once

#include "zorm/shell/link_dialog.h"

#include <cstdint>
#include <string>

// The steps of the progress bar.
inline constexpr int kTransferBarSteps = 1000;

// Where the bar stands once `bytesDone` of `totalSize` are done: stepped on from `position` to
// bytesDone × 1,000 ÷ totalSize, never back and never past the last step. A total of 0 or less
// moves nothing.
int TransferBarPosition(int position, std::int64_t bytesDone, std::int64_t totalSize);
// The percentage text of a bar position: "50%".
std::string TransferPercentText(int barPosition);
// The size text of the bytes done, in whole kilobytes: "(232 KB)".
std::string TransferSizeText(std::int64_t bytesDone);

class DbaseTransferDlg : public LinkDialog {
    Q_OBJECT

public:
    enum { IDD = 181 };
    enum : int {
        IDC_TRANSFER_PROGRESS = 1105,
        IDC_TRANSFER_PERCENT = 1106,
        IDC_TRANSFER_SIZE = 1107,
        IDC_TRANSFER_ACTION = 1108,
        IDC_TRANSFER_ANIMATION = 1109,
    };
    enum : int { kDownload = 0, kUpload = 1 };

    // A transfer of `totalSize` bytes in the mode; any other mode is logged and taken for a
    // download.
    DbaseTransferDlg(int mode, int totalSize, QWidget* parent = nullptr);

    int Mode() const { return m_mode; }

    // The bytes done so far: the bar, the percentage and the size follow.
    void SetProgress(int bytesDone);

protected:
    // Plays the clip of the mode, shows what is being done and writes it to the change log.
    void OnInitDialog() override;

private:
    int m_mode;
    int m_totalSize;
};
