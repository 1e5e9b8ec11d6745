#include "ui/screens/addresses/FormSectorAddrSTUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassAddressUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/SectorAddressBookUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/screens/addresses/FormGetAddressUnit.h"

#include <QPushButton>

namespace {

const QString kList = QStringLiteral(
    "select sa.guid guid, s.atp,s.idsect idsect, st.nameshort sectype, sa.city_id, sa.street_id, "
    "sa.city_id||sa.street_id code ,count(*) cntall,sum(case when sa.house=0 then 1 else 0 end) cntzero ,case s.atp "
    "when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end atpname ,case when sum(case "
    "when sa.house=0 then 1 else 0 end)>0 then 'clMoneyGreen' end colorbrush ,case when sum(case when sa.house=0 then "
    "1 else 0 end)>0 and sum(case when sa.house=0 then 1 else 0 end)<>count(*) then 'clRed' end colorbrush_cntall "
    ",(select p.saddrpart from getaddrpart(1,sa.city_id,sa.street_id) p) region ,(select p.saddrpart from "
    "getaddrpart(2,sa.city_id,sa.street_id) p) raion ,(select p.saddrpart from getaddrpart(3,sa.city_id,sa.street_id) "
    "p) city ,(select p.saddrpart from getaddrpart(4,sa.city_id,sa.street_id) p) village ,(select p.saddrpart from "
    "getaddrpart(5,sa.city_id,sa.street_id) p) street ,coalesce(d.dlabel,'['||s.doct_ss||']') doct_name, s.dept_id "
    "from ma_addr sa join ma_sector s on s.guid=sa.guid join ma_sectype st on s.sectype_id=st.sectype_id left join "
    "ma_doct_v d on d.lpunpp=s.lpunpp and d.ss=s.doct_ss where sa.street_id<>'0000' :wherereplace: group by "
    "sa.guid,s.idsect,st.nameshort,s.atp,case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else "
    "'!Ошибка!' end,sa.city_id,sa.street_id,d.dlabel,s.doct_ss,s.dept_id");

} // namespace

TFormSectorAddrST::TFormSectorAddrST(QWidget *parent) : TFormSectorAddrBase(parent)
{
    SetVersion(QStringLiteral("TFormSectorAddrST"), QStringLiteral("1.0.0.2"),
               QStringLiteral("14.11.2011\\07.06.2016"));
    setWindowTitle(QStringLiteral("Улицы в участке"));
    FrGrid->SetGridColor(QColor(247, 228, 195));
    TE_BBEdit->hide();
    ActionEdit->setEnabled(false);
    Address().PostIndexEnabled = false;
    Address().SetFlatEnabled(false);
    Address().SetHouseEnabled(false);
}

TFormSectorAddrST::~TFormSectorAddrST() = default;

void TFormSectorAddrST::SetupList()
{
    m_setUp = true;
    FrGrid->AutoRefresh = false;
    FrGrid->WhereMarker = QStringLiteral(":wherereplace:");
    FrGrid->SetSQL(kList);
    FrGrid->SetColumns({QStringLiteral("idsect"), QStringLiteral("sectype"), QStringLiteral("atpname"),
                        QStringLiteral("region"), QStringLiteral("code"), QStringLiteral("raion"),
                        QStringLiteral("city"), QStringLiteral("village"), QStringLiteral("street"),
                        QStringLiteral("cntall"), QStringLiteral("cntzero"), QStringLiteral("doct_name"),
                        QStringLiteral("dept_id")});
    FrGrid->SetTitles({QStringLiteral("№ Уч-ка"), QStringLiteral("Тип уч-ка"), QStringLiteral("ВозрКат"),
                       QStringLiteral("Область"), QStringLiteral("Код н.п.\\улицы"), QStringLiteral("Район"),
                       QStringLiteral("Город"), QStringLiteral("Поселок"), QStringLiteral("Улица"),
                       QStringLiteral("Всего адресов"), QStringLiteral("С домом № 0"), QStringLiteral("Врач"),
                       QStringLiteral("№ подразд.")});
    FrGrid->SetWidths({55, 55, 60, 110, 110, 100, 100, 100, 150, 100, 100, 150, 70});
    FrGrid->SetKeyFields({QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id")});
    SetupSearch(QStringLiteral("По коду н.п.\\улицы"), QStringLiteral("sa.city_id||sa.street_id"));
}

void TFormSectorAddrST::ActionModifyExecute(int tag)
{
    if (tag != 0 || !SectorReady())
        return;
    TClassAddress &work = Address();
    work.Clear();
    std::unique_ptr<TFormGetAddress> dialog = NewAddressDialog();
    dialog->Address().Assign(&work);
    dialog->Address().SetStreetEnabled(true);
    if (dialog->exec() != mrOk)
        return;
    TClassAddress &chosen = dialog->Address();
    if (chosen.street_id() == QLatin1String("0000")) {
        Ui().MessageDialog(QStringLiteral("Нужно выбрать УЛИЦУ в поселке\\городе\r\nа не населенный пункт целиком!"),
                           QStringLiteral("Ошибка"), mbOK, mtError);
        return;
    }
    const auto whole = HasWholeStreet(chosen);
    if (!whole)
        return;
    if (*whole) {
        Ui().MessageDialog(QStringLiteral("Уже имеется данная улица\\поселок\r\nс номером дома 0 - вся улица\\поселок"),
                           QStringLiteral("Внимание"), mbOK, mtWarning);
        return;
    }
    AddStreet(chosen);
    FrGrid->OpenList(true);
}

void TFormSectorAddrST::AddStreet(TClassAddress &address)
{
    address.SetHouse(QStringLiteral("0"));
    address.SetHouseIndex(QString());
    const QString text = address.GetAddressText(false);
    TSectorAddressBook &book = Book();
    const auto crossing = book.IntersectionsOf(address.city_id(), address.street_id());
    if (!crossing) {
        Fail(QStringLiteral("Улица не добавлена.\r\n") + book.Errors().GetText());
        return;
    }
    if (*crossing != 0 && AskIntersection(QStringLiteral("Данная улица:"), text) != mrYes)
        return;
    const auto rows = HasRowsOf(address, true);
    if (!rows)
        return;
    int added = 0;
    if (!*rows || OfferDeleteRows(address, true)) {
        TSectorAddressBook &writer = Book();
        if (!writer.InsertHouses(address.city_id(), address.street_id(), {QStringLiteral("0")}))
            Fail(QStringLiteral("Улица не добавлена.\r\n") + writer.Errors().GetText());
        else if (CommitOrFail(QStringLiteral("Улица не добавлена.\r\n")))
            added = 1;
    }
    ShowSummary(1, added);
}

void TFormSectorAddrST::ActionDelExecute()
{
    if (!SectorReady() || !FrGrid->HasData())
        return;
    TClassAddress &work = Address();
    try {
        work.SetHouseEnabled(false);
        work.SetCode(FrGrid->FieldByName(QStringLiteral("city_id")).AsString() +
                     FrGrid->FieldByName(QStringLiteral("street_id")).AsString());
    } catch (const std::exception &e) {
        ShowFormError(ExceptionText(e));
        return;
    }
    const QString text =
        QStringLiteral("ВНИМАНИЕ!!! При удалении улицы будут удалены\r\nвсе ранее внесенные дома для этой "
                       "улицы.\r\nУчасток: ") +
        Sector->GetCaption(1) + QStringLiteral("\r\nУлица: ") + work.GetAddressText(false) +
        QStringLiteral("\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?");
    if (Ui().MessageDialog(text, QStringLiteral("Удаление"), mbYes | mbNo, mtWarning) == mrYes) {
        TSectorAddressBook &book = Book();
        if (book.DeleteRowsOf(work.city_id(), work.street_id()))
            CommitOrFail(QStringLiteral("Ошибка при удалении данных!!!\r\n"));
        else
            Fail(QStringLiteral("Ошибка при удалении данных!!!"));
    }
    FrGrid->OpenList(true);
}
