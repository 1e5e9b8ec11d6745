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

    void SetCaption(const QString &text);
    const QString &CaptionText() const { return m_captionText; }
    virtual void SetStatusVisible(bool visible);
    bool StatusVisible() const { return m_statusVisible; }
    void StoreCaptionColor() override;
    // The caption's colour while the frame has the focus; invalid (the
    // default): the caption never lights up.
    void SetHighlightColor(const QColor &color) { m_highlightColor = color; }
    // Asks where to save a file, starting from defaultPath (its folder, or
    // the program's "Отчеты" folder when it names none). An existing file is
    // chosen only when the user agrees to replace it and it is a file (not a
    // folder or a device); it stays until the new one takes its place. False
    // on cancel, refusal or failure; otherwise the chosen path in fileName.
    [[nodiscard]] bool AskSaveFileName(const QString &defaultPath, QString &fileName);

    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString &text);
    // The state square's colour.
    QColor StateColor() const;
    void SetStateColor(const QColor &color);

    void ActionHighLightCaptionOnExecute();
    void ActionHighLightCaptionOffExecute();

protected:
    void AddFrameAction(QAction *action);

    QWidget *PanelClient = nullptr; // descendants put their content here
    QVBoxLayout *ClientLayout = nullptr;
    QMenu *FramePM = nullptr;

private:
    void PaintCaption(const QColor &color);

    QLabel *PanelCaption = nullptr; // top, hidden until a caption is set
    QWidget *PanelStatus = nullptr; // bottom
    QWidget *PanelState = nullptr;  // the 25-pixel state square
    QWidget *StatusBar = nullptr;   // three panels: 110, 110 and the rest
    QList<QLabel *> StatusPanels;
    // Actions of the category "Frame".
    QList<QAction *> FrameActionList;
    QAction *ActionHighLightCaptionOn = nullptr;
    QAction *ActionHighLightCaptionOff = nullptr;
    QAction *ActionSelectItem = nullptr;
    QColor m_captionColor; // the normal caption colour (button face at first)
    QString m_captionText;
    bool m_statusVisible = true;
    QColor m_highlightColor; // invalid: the caption is never highlighted
};
