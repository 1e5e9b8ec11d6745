#pragma once

#include "foundation/UiSeamUnit.h"

#include <QString>

class QWidget;

// The user interface seam over Qt Widgets: real modal boxes and dialogs.
class TWidgetsUi : public IUserInterface {
public:
    void ShowException(const QString &exceptionClass, const QString &text) override;
    int MessageDialog(const QString &text, const QString &title, TMsgDlgButtons buttons, TMsgDlgType kind) override;
    int ChooseFromList(const QString &text, const QString &title, const QStringList &choices, int &index,
                       TMsgDlgButtons buttons, TMsgDlgType kind) override;
    QString AskFile(const TFileDialogRequest &request) override;
    bool InputQuery(const QString &title, const QString &prompt, QString &value) override;
    void Beep() override;
    void ProcessEvents() override;
    std::unique_ptr<IInfoView> CreateInfoView() override;

    // "Excel|*.xls|Все файлы|*.*" in the toolkit's form.
    static QString ToQtFilter(const QString &filter);

    // The program's main window, registered by itself: a box shown while no
    // window of the program is active is centred on it. The main window is
    // a dialog like every other window, so nothing else tells it apart.
    static void SetMainWindow(QWidget *window);
    static QWidget *MainWindow();
};
