#pragma once

#include "ui/framework/frames/FrameBaseUnit.h"

#include <QColor>
#include <QList>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QVBoxLayout;

// The base of frames that show data rather than take one value: a caption
// panel over the content that can light up while the frame has the focus,
// a status panel under it (a coloured state square and three text panels),
// a popup menu with the frame's actions, and the save-file question of
// frames that write their rows out.
class TFrameBaseEx : public TFrameBase {
    Q_OBJECT

public:
    explicit TFrameBaseEx(QWidget *parent = nullptr);
    ~TFrameBaseEx() override;

    // --- controls
    QLabel *PanelCaption = nullptr; // top, hidden until a caption is set
    QWidget *PanelClient = nullptr; // descendants put their content here
    QVBoxLayout *ClientLayout = nullptr;
    QWidget *PanelStatus = nullptr; // bottom
    QWidget *PanelState = nullptr;  // the 25-pixel state square
    QWidget *StatusBar = nullptr;   // three panels: 110, 110 and the rest
    QList<QLabel *> StatusPanels;
    QMenu *FramePM = nullptr;
    // Actions of the category "Frame".
    QList<QAction *> FrameActionList;
    QAction *ActionHighLightCaptionOn = nullptr;
    QAction *ActionHighLightCaptionOff = nullptr;
    QAction *ActionSelectItem = nullptr;

    // --- fields
    QColor CaptionColor; // the normal caption colour (button face at first)
    QString CaptionText;
    bool StatusVisible = true;
    QColor HighlightColor; // invalid: the caption is never highlighted

    // --- operations
    void SetCaption(const QString &text);
    virtual void SetStatusVisible(bool visible);
    void StoreCaptionColor() override;
    // Asks where to save a file, starting from defaultPath (its folder, or
    // the program's "Отчеты" folder when it names none). An existing file is
    // chosen only when the user agrees to replace it and it is a file (not a
    // folder or a device); it stays until the new one takes its place. False
    // on cancel, refusal or failure; otherwise the chosen path in fileName.
    bool AskSaveFileName(const QString &defaultPath, QString &fileName);

    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString &text);
    // The state square's colour.
    QColor StateColor() const;
    void SetStateColor(const QColor &color);

    void ActionHighLightCaptionOnExecute();
    void ActionHighLightCaptionOffExecute();

protected:
    void AddFrameAction(QAction *action);

private:
    void PaintCaption(const QColor &color);
};
