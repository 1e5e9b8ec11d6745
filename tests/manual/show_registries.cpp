// A look at the registries of an institution on a fresh test database: the
// sector registry ("sectors", with its type list and the address counts),
// the doctor registry ("doctors", a feldsher in sky blue), the department
// registry ("depts") and the sector dialog ("dialog", F4 on the first
// sector); "conflict" opens that dialog, saves the sector behind its back
// as another workplace would, types a new name and presses OK (F9), which shows
// the question of a sector changed elsewhere. Not a test; run it by hand (twm must place windows by itself, or
// it holds the screen waiting for a click):
//
//     printf 'RandomPlacement\nUsePPosition "on"\n' > /tmp/twmrc
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_registries sectors 6 & sleep 4; import -window root /tmp/sectors.png; wait $!; kill $T'
//
// The windows stay open for the given seconds; the keys work as in the
// program (F2 adds, F4 changes, F3 deletes, F9 confirms, Esc closes).
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/screens/registries/FormMADeptUnit.h"
#include "ui/screens/registries/FormMADoctorUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sectors");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    TWidgetsUi ui;
    SetUi(&ui);
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    QStringList rows = {
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master,adress) values "
                       "(26,0,0,'ОБУЗ Городская поликлиника № 1',1,1,'г. Кварсель, ул. Ленина, 1')"),
        QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins) values "
                       "(26,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','1970-05-01',1,current_timestamp)"),
        QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins) values "
                       "(26,'12345678964','ПЕТРОВА','АННА','СЕРГЕЕВНА','1980-02-03',2,current_timestamp)"),
        QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins) values "
                       "(26,'08765432102','О''НИЛ','ОЛЕГ','','1965-11-30',1,current_timestamp)"),
        QStringLiteral("insert into ma_dept (lpunpp,dept_id,name,dateins) values "
                       "(26,'1','Основное подразделение',current_timestamp)"),
        QStringLiteral("insert into ma_dept (lpunpp,dept_id,name,dateins) values "
                       "(26,'2','Детское отделение',current_timestamp)"),
    };
    const QStringList sectors = {
        QStringLiteral("1,5,'ТЕРАПИЯ 5',0,'11223344595','1',12"),
        QStringLiteral("1,6,'ТЕРАПИЯ 6',0,'08765432102','1',7"),
        QStringLiteral("2,1,'ПЕДИАТРИЯ 1',1,'12345678964','2',25"),
        QStringLiteral("2,2,'ПЕДИАТРИЯ 2',1,'12345678964','2',0"),
        QStringLiteral("3,1,'ОБЩАЯ ПРАКТИКА',2,'11223344595','1',3"),
        QStringLiteral("4,1,'СЕМЕЙНЫЙ',2,'99999999999','1',1"),
    };
    for (int i = 0; i < sectors.size(); ++i) {
        const QString guid = QStringLiteral("{A0000000-0000-0000-0000-00000000000%1}").arg(i);
        const QStringList parts = sectors[i].split(QLatin1Char(','));
        rows << QStringLiteral("insert into ma_sector (guid,lpunpp,sectype_id,idsect,namesect,atp,doct_ss,dept_id,"
                               "numexport,dateins) values ('%1',26,%2,0,current_timestamp)")
                    .arg(guid, parts.mid(0, 6).join(QLatin1Char(',')));
        for (int house = 1; house <= parts.value(6).toInt(); ++house)
            rows << QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                                   "('%1',26,'37000001000','0001',%2,'')")
                        .arg(guid)
                        .arg(house);
    }
    for (const QString &row : rows) {
        if (!c->ExecuteDirect(row)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(row), qPrintable(c->Errors().GetText()));
            return 1;
        }
    }
    c->Commit();
    auto lpu = MakeObject<TClassLpu>(&test.Database());
    lpu->SetQueryIndex(1);
    lpu->Load(26);

    std::unique_ptr<TFormRegistry> form;
    if (which == QLatin1String("doctors"))
        form = MakeObject<TFormMADoctor>();
    else if (which == QLatin1String("depts"))
        form = MakeObject<TFormMADept>();
    else
        form = MakeObject<TFormSectorReestr>();
    form->SetData(&test.Database());
    form->Lpu().Assign(lpu.get());
    // Whatever is open when the time is up closes with the program.
    QTimer::singleShot(seconds * 1000, &app, [] { QApplication::exit(0); });
    if (which == QLatin1String("dialog") || which == QLatin1String("conflict"))
        QTimer::singleShot(800, form.get(), [&form] { form->ActionEdit->trigger(); });
    if (which == QLatin1String("conflict"))
        QTimer::singleShot(1800, &app, [&c] {
            auto *dialog = qobject_cast<TFormFrameArray *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            c->ExecuteDirect(QStringLiteral("update ma_sector set namesect='ТЕРАПИЯ 5 (ДРУГОЕ МЕСТО)' "
                                            "where guid='{A0000000-0000-0000-0000-000000000000}'"));
            c->Commit();
            auto *name = qobject_cast<TFrameBaseEdit *>(dialog->FrArray->Frames.at(2));
            name->EditFrame->setText(QStringLiteral("ТЕРАПИЯ 5 (ЗДЕСЬ)"));
            dialog->BBOK->click();
        });
    form->show();
    return app.exec();
}
