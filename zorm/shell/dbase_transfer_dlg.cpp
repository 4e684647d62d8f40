/*
 * Lays out the progress box of a database transfer and turns byte counts into what it shows. The
 * mode and the total size are fixed at construction; each report of bytes then goes through
 * SetProgress, which passes it to the free functions for the bar position and the two texts. The
 * bar widget itself holds the progress reached so far, since its value is read back as the
 * starting point of the next step.
 */
#include "zorm/shell/dbase_transfer_dlg.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/link_animation.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {

using Kind = DialogControlKind;

constexpr const char* kUploadText = "Uploading Database...";
constexpr const char* kDownloadText = "Downloading System Database...";

const DialogTemplate& Template()
{
    // Built on the first call and shared by later boxes; the two factories run per box, with that
    // box's parent.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = DbaseTransferDlg::IDD;
        t.size = QSize(200, 82);
        t.caption = QStringLiteral("Database Transfer");
        const auto animation = [](QWidget* parent) -> QWidget* { return new LinkAnimation(parent); };
        const auto bar = [](QWidget* parent) -> QWidget* {
            auto* progress = new QProgressBar(parent);
            progress->setRange(0, kTransferBarSteps);
            progress->setValue(0);
            progress->setTextVisible(false);
            return progress;
        };
        t.controls = {
            {DbaseTransferDlg::IDC_TRANSFER_ANIMATION, Kind::LText, QString(), QRect(7, 7, 186, 30), true, true,
             animation},
            {DbaseTransferDlg::IDC_TRANSFER_ACTION, Kind::LText, QString(), QRect(7, 42, 186, 8)},
            {DbaseTransferDlg::IDC_TRANSFER_PROGRESS, Kind::LText, QString(), QRect(7, 53, 186, 10), true, true, bar},
            {DbaseTransferDlg::IDC_TRANSFER_PERCENT, Kind::RText, QStringLiteral("0%"), QRect(7, 68, 24, 8)},
            {IDC_STATIC, Kind::LText, QStringLiteral("complete"), QRect(33, 68, 40, 8)},
            {DbaseTransferDlg::IDC_TRANSFER_SIZE, Kind::RText, QStringLiteral("(0 KB)"), QRect(120, 68, 73, 8)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Runs in the constructor's initializer list, so m_mode holds only kDownload or kUpload.
int CheckedMode(int mode)
{
    if (mode == DbaseTransferDlg::kDownload || mode == DbaseTransferDlg::kUpload)
        return mode;
    SYSERR_PRINT(4, "Invalid transfer mode %d, shown as a download.", mode);
    return DbaseTransferDlg::kDownload;
}

}  // namespace

int TransferBarPosition(int position, std::int64_t bytesDone, std::int64_t totalSize)
{
    // Also keeps the division below from a divisor of 0.
    if (totalSize <= 0)
        return position;
    // The product needs 64 bits: 3,000,000 bytes × 1,000 no longer fits a 32-bit int. For
    // 3,000,000 of 6,000,000 bytes the target is 500. Clamping comes before the cast to int.
    const std::int64_t target = std::clamp<std::int64_t>(bytesDone * kTransferBarSteps / totalSize, 0, kTransferBarSteps);
    return std::max(position, static_cast<int>(target));
}

std::string TransferPercentText(int barPosition)
{
    // One step is a tenth of a percent and the division cuts off, so 999 still reads "99%" and
    // only the last step reads "100%".
    return std::to_string(barPosition / 10) + "%";
}

std::string TransferSizeText(std::int64_t bytesDone)
{
    std::string text(1, '(');
    // A negative count shows as 0, and a started kilobyte is not counted: 2,047 bytes give "(1
    // KB)".
    text += std::to_string(std::max<std::int64_t>(bytesDone, 0) / 1024);
    text += " KB)";
    return text;
}

DbaseTransferDlg::DbaseTransferDlg(int mode, int totalSize, QWidget* parent)
    : LinkDialog(parent), m_mode(CheckedMode(mode)), m_totalSize(totalSize)
{
    // Creates the controls that OnInitDialog and SetProgress look up by id, so it has to come
    // first.
    BuildDialog(*this, Template());
    if (totalSize <= 0)
        SYSERR_PRINT(4, "Invalid transfer size %d.", totalSize);
}

void DbaseTransferDlg::OnInitDialog()
{
    const bool upload = m_mode == kUpload;
    FindControl<LinkAnimation>(*this, IDC_TRANSFER_ANIMATION)->Play(upload ? LinkAnimation::kUpload : LinkAnimation::kDownload);
    const char* text = upload ? kUploadText : kDownloadText;
    FindControl<QLabel>(*this, IDC_TRANSFER_ACTION)->setText(QString::fromLatin1(text));
    // The upload itself was started by whoever opened the box; the box only says so.
    LogToChangeLog(text);
}

void DbaseTransferDlg::SetProgress(int bytesDone)
{
    // The percentage is taken from the bar's position, so the two agree and neither falls back
    // when a smaller count arrives. The size text follows bytesDone directly.
    auto* bar = FindControl<QProgressBar>(*this, IDC_TRANSFER_PROGRESS);
    const int position = TransferBarPosition(bar->value(), bytesDone, m_totalSize);
    bar->setValue(position);
    FindControl<QLabel>(*this, IDC_TRANSFER_PERCENT)->setText(QString::fromStdString(TransferPercentText(position)));
    FindControl<QLabel>(*this, IDC_TRANSFER_SIZE)->setText(QString::fromStdString(TransferSizeText(bytesDone)));
}
