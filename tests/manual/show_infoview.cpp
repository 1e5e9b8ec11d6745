// A look at the information window as a user sees it: a start-up style log
// with coloured lines and the progress bar. Not a test; run it by hand:
//
//     xvfb-run -a sh -c './show_infoview running 3 & sleep 2; import -window root /tmp/infoview.png; wait'
//
// "running" stops midway with the bar shown; "finished" ends the work and
// shows the closable window with its OK button. The window closes itself
// after the given number of seconds.
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/forms/FormInfoViewUnit.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const bool finished = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("finished");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    TWidgetsUi ui;
    SetUi(&ui);
    std::unique_ptr<IInfoView> view = Ui().CreateInfoView();
    auto *form = dynamic_cast<TFormInfoView *>(view.get());
    QTimer::singleShot(seconds * 1000, form, [form] {
        form->CanClose = true;
        form->done(mrCancel);
        QApplication::quit();
    });

    const QStringList steps = {
        QStringLiteral("Проверка gds32.dll..."),
        QStringLiteral("Проверка регистрации классов..."),
        QStringLiteral("Поиск базы..."),
        QStringLiteral("Поиск дублей..."),
        QStringLiteral("Проверка доступа к БД..."),
        QStringLiteral("Проверка №1 на соответствие версий БД..."),
        QStringLiteral("Проверка №2 на соответствие версий БД..."),
    };
    view->ShowProgress(steps.size(), 1);
    const int done = finished ? steps.size() : 4;
    for (int i = 0; i < done; ++i) {
        view->AddLine(steps[i], 8, 0, Colors::clWindowText);
        view->ReplaceLine(steps[i] + QStringLiteral("OK"), -1, 0, Colors::clWindowText, 8);
        view->IncProgress(1);
    }
    if (!finished) {
        view->AddLine(steps[done], 8, 0, Colors::clWindowText);
        return app.exec();
    }
    view->AddLine(QStringLiteral("Проверка наличия справочников...OK"));
    view->AddLine(
        QStringLiteral("Нет признаков фондодержателей в справочнике ЛПУ.\r\nЗагрузите справочник ЛПУ повторно."), 10, 0,
        Colors::clMaroon);
    view->AddLine(QString());
    view->AddLine(QStringLiteral("Внимание! Автоматическая обработка присланных файлов начнется после 20.12.2012."), 10,
                  fsBold, Colors::clGreen);
    view->AddLine(QStringLiteral("Ошибка!!!"), 10, 0, Colors::clRed);
    view->AddLine(QStringLiteral("Курсив, подчёркнутый, синий"), 9, fsItalic | fsUnderline, Colors::clBlue);
    view->ToggleControlsVisible({QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")});
    view->ShowInfo(true, true);
    return 0;
}
