/*
 * Builds a frame from three stacked parts: a caption label on top, a client widget that
 * descendants fill, and a status strip. The strip holds a state square and three text labels. A
 * popup menu and the frame's actions are added as well. The caption colours work as a pair:
 * m_captionColor is the normal colour that returns when highlighting ends, and m_highlightColor,
 * once valid, is painted while the caption is highlighted. AskSaveFileName prepares the folder,
 * asks for the file and confirms replacing an existing one before it hands back the path.
 */
#include "ui/framework/grid/FrameBaseExUnit.h"

#include "foundation/ClassCFDialogUnit.h"
#include "foundation/FileReplacementUnit.h"
#include "foundation/ProgramFolderUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/ColorMapUnit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

const int kStatusWidths[] = {110, 110};

} // namespace

TFrameBaseEx::TFrameBaseEx(QWidget *parent) : TFrameBase(parent)
{
    SetVersion(QStringLiteral("TFrameBaseEx"), QStringLiteral("1.0.0.1"), QStringLiteral("02.03.2011\\02.03.2011"));
    // Caption, client and status are stacked with no margins or spacing; only the client gets
    // stretch 1, so it takes all the height the other two leave.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelCaption = new QLabel(this);
    PanelCaption->setObjectName(QStringLiteral("PanelCaption"));
    PanelCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PanelCaption->setAutoFillBackground(true);
    PanelCaption->setContentsMargins(4, 2, 4, 2);
    PanelCaption->hide();
    layout->addWidget(PanelCaption);

    PanelClient = new QWidget(this);
    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    ClientLayout = new QVBoxLayout(PanelClient);
    ClientLayout->setContentsMargins(0, 0, 0, 0);
    ClientLayout->setSpacing(0);
    layout->addWidget(PanelClient, 1);

    PanelStatus = new QWidget(this);
    PanelStatus->setObjectName(QStringLiteral("PanelStatus"));
    auto *status = new QHBoxLayout(PanelStatus);
    status->setContentsMargins(0, 1, 0, 0);
    status->setSpacing(1);
    PanelState = new QWidget(PanelStatus);
    PanelState->setObjectName(QStringLiteral("PanelState"));
    PanelState->setFixedWidth(25);
    PanelState->setAutoFillBackground(true);
    status->addWidget(PanelState);
    StatusBar = new QWidget(PanelStatus);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *panels = new QHBoxLayout(StatusBar);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(1);
    // Three labels: the first two have fixed widths from kStatusWidths (110 pixels each), and the
    // third stretches over the rest of the strip.
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(2, 0, 2, 0);
        if (i < 2)
            panel->setFixedWidth(kStatusWidths[i]);
        panels->addWidget(panel, i < 2 ? 0 : 1);
        StatusPanels.append(panel);
    }
    status->addWidget(StatusBar, 1);
    // The state square takes the height of a status label so that the two line up in the strip.
    PanelState->setFixedHeight(StatusPanels[0]->sizeHint().height());
    layout->addWidget(PanelStatus);

    FramePM = new QMenu(this);
    FramePM->setObjectName(QStringLiteral("FramePM"));

    ActionHighLightCaptionOn = new QAction(this);
    ActionHighLightCaptionOn->setObjectName(QStringLiteral("ActionHighLightCaptionOn"));
    connect(ActionHighLightCaptionOn, &QAction::triggered, this, [this] { ActionHighLightCaptionOnExecute(); });
    AddFrameAction(ActionHighLightCaptionOn);
    ActionHighLightCaptionOff = new QAction(this);
    ActionHighLightCaptionOff->setObjectName(QStringLiteral("ActionHighLightCaptionOff"));
    connect(ActionHighLightCaptionOff, &QAction::triggered, this, [this] { ActionHighLightCaptionOffExecute(); });
    AddFrameAction(ActionHighLightCaptionOff);
    ActionSelectItem = new QAction(this);
    ActionSelectItem->setObjectName(QStringLiteral("ActionSelectItem"));
    AddFrameAction(ActionSelectItem);

    // The frame palette's button-face colour becomes the normal caption colour and is painted at
    // once, so the caption never shows an unset background.
    m_captionColor = ColorToQColor(Colors::clBtnFace, palette());
    PaintCaption(m_captionColor);
}

TFrameBaseEx::~TFrameBaseEx() = default;

void TFrameBaseEx::AddFrameAction(QAction *action)
{
    // The category property tags the action as a frame action; FrameActionList keeps the same
    // actions in the order they were added.
    action->setProperty("category", QStringLiteral("Frame"));
    FrameActionList.append(action);
}

void TFrameBaseEx::SetCaption(const QString &text)
{
    // The text is trimmed; a blank caption hides the label, so no empty band takes space.
    m_captionText = text.trimmed();
    PanelCaption->setText(m_captionText);
    PanelCaption->setVisible(!m_captionText.isEmpty());
}

void TFrameBaseEx::SetStatusVisible(bool visible)
{
    m_statusVisible = visible;
    PanelStatus->setVisible(visible);
}

void TFrameBaseEx::StoreCaptionColor()
{
    // Whatever colour is painted now becomes the normal one, so a colour set from outside survives
    // ActionHighLightCaptionOff.
    m_captionColor = PanelCaption->palette().color(QPalette::Window);
}

void TFrameBaseEx::PaintCaption(const QColor &color)
{
    QPalette p = PanelCaption->palette();
    p.setColor(QPalette::Window, color);
    PanelCaption->setPalette(p);
}

void TFrameBaseEx::ActionHighLightCaptionOnExecute()
{
    // With no valid highlight colour, both highlight actions do nothing and the caption never
    // changes.
    if (m_highlightColor.isValid())
        PaintCaption(m_highlightColor);
}

void TFrameBaseEx::ActionHighLightCaptionOffExecute()
{
    // Goes back to the stored normal colour, not to the palette's default.
    if (m_highlightColor.isValid())
        PaintCaption(m_captionColor);
}

QString TFrameBaseEx::StatusText(int panel) const
{
    // An index outside 0..2 yields an empty string; SetStatusText ignores such an index.
    return panel >= 0 && panel < StatusPanels.size() ? StatusPanels[panel]->text() : QString();
}

void TFrameBaseEx::SetStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < StatusPanels.size())
        StatusPanels[panel]->setText(text);
}

QColor TFrameBaseEx::StateColor() const
{
    return PanelState->palette().color(QPalette::Window);
}

void TFrameBaseEx::SetStateColor(const QColor &color)
{
    QPalette p = PanelState->palette();
    p.setColor(QPalette::Window, color);
    PanelState->setPalette(p);
}

bool TFrameBaseEx::AskSaveFileName(const QString &defaultPath, QString &fileName)
{
    fileName.clear();
    const QFileInfo proposed(defaultPath);
    // A folder is taken from defaultPath only when the path contains '/'; a bare name such as
    // "Выгрузка из таблицы.xls" falls back to the program folder's "Отчеты" subfolder.
    QString folder = defaultPath.contains(QLatin1Char('/')) ? proposed.path() : QString();
    if (folder.isEmpty())
        folder = ProgramFolder() + QStringLiteral("Отчеты");
    // The folder is created together with any missing parents; if that fails, the user is warned
    // and no file is asked for.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        Ui().MessageDialog(QStringLiteral("Не удается создать каталог:\r\n") + folder, QStringLiteral("Внимание"), mbOK,
                           mtWarning);
        return false;
    }
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    request.folder = folder;
    request.fileName = proposed.fileName();
    // Spreadsheets are written as .xlsx here; callers still propose the old name.
    if (request.fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        request.fileName += QLatin1Char('x');
    // For example "a.xls" has already become "a.xlsx"; any name ending in .xlsx gets the Excel
    // filter, and other names get the all-files filter.
    request.filter = request.fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
                         ? QStringLiteral("Excel|*.xlsx")
                         : QStringLiteral("Все файлы|*");
    const QString chosen = Ui().AskFile(request);
    // An empty answer means the dialog was cancelled.
    if (chosen.isEmpty())
        return false;
    // isSymLink catches a link whose target is missing, which exists() does not report, so such a
    // name is also confirmed before reuse.
    if (QFileInfo::exists(chosen) || QFileInfo(chosen).isSymLink()) {
        if (!TClassCFDialog::ConfirmReplaceFile(mbYes | mbNo))
            return false;
        // The file stays until the new one is whole and takes its place;
        // only something that is not a file cannot be replaced at all.
        if (!TFileReplacement::TargetProblem(chosen).isEmpty()) {
            // Any non-empty problem text refuses the name; the existing entry is not touched here.
            Ui().MessageDialog(QStringLiteral("Не удалось удалить существующий файл!\r\nВозможно он используется."),
                               QStringLiteral("Удаление файла"), mbOK, mtWarning);
            return false;
        }
    }
    // On every false return fileName stays empty, because it was cleared at the start.
    fileName = chosen;
    return true;
}
