#pragma once

#include "foundation/ClassProgressUnit.h"
#include "foundation/UiSeamUnit.h"

#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

// What a scripted information window was told, kept after the window is gone.
struct TInfoRecord {
    struct Line {
        QString text;
        int size = 8;
        TFontStyles style = 0;
        TColor colour = Colors::clWindowText;
    };
    QString caption;
    QVector<Line> lines;
    // The bar moves by the window's own rule; total and position mirror it.
    TClassProgress progress;
    int total = 0;
    int position = 0;
    int bar = 0;
    bool gaugeVisible = false; // the window starts without its bar
    QVector<QStringList> toggled;
    QVector<QPair<bool, bool>> shown; // (modal, closable) of each ShowInfo
    QStringList Texts() const;
};

// Everything a box or dialog showed, in order.
struct TShownItem {
    QString kind; // "exception", "message", "choose", "file", "input"
    QString title;
    QString text;
    TMsgDlgButtons buttons = 0;
    TMsgDlgType dlgType = mtCustom;
    QStringList choices;
};

// The user, scripted: records every box and answers from queues. An empty
// queue answers "cancel" (empty file name, no input).
class TScriptedUi : public IUserInterface {
public:
    TScriptedUi();
    ~TScriptedUi() override;

    QVector<TShownItem> Shown;
    QQueue<int> Answers;
    QQueue<int> ChoiceIndexes;
    QQueue<QString> Files;
    QQueue<QString> Inputs;
    // Answers of information windows shown modally, in order; an empty
    // queue answers OK.
    QQueue<int> InfoAnswers;
    std::vector<std::shared_ptr<TInfoRecord>> InfoViews;
    int Beeps = 0;

    QStringList ShownTexts(const QString &kind = QString()) const;

    void ShowException(const QString &exceptionClass, const QString &text) override;
    int MessageDialog(const QString &text, const QString &title, TMsgDlgButtons buttons, TMsgDlgType kind) override;
    int ChooseFromList(const QString &text, const QString &title, const QStringList &choices, int &index,
                       TMsgDlgButtons buttons, TMsgDlgType kind) override;
    QString AskFile(const TFileDialogRequest &request) override;
    bool InputQuery(const QString &title, const QString &prompt, QString &value) override;
    void Beep() override { ++Beeps; }
    void ProcessEvents() override {}
    std::unique_ptr<IInfoView> CreateInfoView() override;

private:
    IUserInterface *m_previous;
};
