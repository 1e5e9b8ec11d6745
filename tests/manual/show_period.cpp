// A look at the period dialog as a user sees it. Not a test; run it by hand
// under a window manager (docs/BY-HAND.md, "The grid"):
//
//     ./show_period 6 myhqpd      the dialog on the month tab
//     ./show_period 6 wcd d       on the arbitrary range, the week and day tabs offered
//     ./show_period 6 p p open    a range of months with the open end ticked
//     ./show_period 6 c c calendar  the day tab with its calendar open
//
// Arguments: seconds until the dialog closes itself, the tab letters, the
// tab to open on, and "open" or "calendar". The frame that opens the
// dialog in the screens stands above it in a small window of its own.
#include "foundation/ClassBaseOneUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/period/DateEditUnit.h"
#include "ui/framework/period/FormSelectPeriodUnit.h"
#include "ui/framework/period/FrameSelectDatePeriodUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QStringList args = app.arguments().mid(1);
    const int seconds = args.value(0, QStringLiteral("5")).toInt();
    const QString letters = args.value(1, QStringLiteral("myhqpd"));
    const QString firstTab = args.value(2);
    const QString extra = args.value(3);

    TWidgetsUi ui;
    SetUi(&ui);

    QWidget host;
    host.setWindowTitle(QStringLiteral("Фильтр"));
    auto *layout = new QVBoxLayout(&host);
    auto *frame = new TFrameSelectDatePeriod(&host);
    frame->SetPeriod(QDate(2024, 5, 20), QDate(2024, 3, 15));
    layout->addWidget(frame);
    host.resize(320, 50);
    host.move(40, 40);
    host.show();

    auto form = MakeObject<TFormSelectPeriod>(&host);
    form->SetTabs(letters);
    if (!firstTab.isEmpty())
        form->SelectTab(firstTab.at(0));
    form->SetPeriod(frame->Period.End, frame->Period.Begin);
    if (extra == QLatin1String("open")) {
        form->SetOpenEndDate(QStringLiteral("01.01.2100"));
        form->SetOpenEnd(true, false);
    }
    if (extra == QLatin1String("calendar"))
        QTimer::singleShot(500, form.get(), [&form] { form->DEDay->ShowCalendar(); });
    QTimer::singleShot(seconds * 1000, form.get(), [&form] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        form->done(mrCancel);
    });
    form->exec();
    return 0;
}
