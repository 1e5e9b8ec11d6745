/*
 * Loads, checks, looks for duplicates of and saves one ma_appl row, keeping the person's policy
 * and the person in owned TClassPolicy and TClassHumanBase objects. Load fills the fields inside
 * LoadEnveloped. Validate writes its findings into the person's Errors and Warnings. NextNumber
 * and the CountSame* methods query the same table, the latter through the private Count, which
 * leaves out the record's own guid once it has one. Save builds an insert or update over one field
 * list, binds the values by index to those field names and leaves the commit to the caller.
 */
#include "domain/MAApplRecordUnit.h"

#include "database/DataSetUnit.h"
#include "domain/EntityRowUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/ExceptionsUnit.h"

namespace {

// The check tags handed to the person's CheckNames in Validate.
const QString kPersonChecks = QStringLiteral("[fam_empty][im_empty][ot_empty][fio_short][apostrophe]");

// Empty text is written as SQL null, so optional columns such as spolis, ot, n_at and cmt hold
// null rather than an empty string after Save.
QVariant TextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An empty text bound as such: a null text would make "coalesce(col,'')=:p"
// unknown rather than true.
QVariant TextOrEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// An invalid (default) QDate binds as null; "col=:p" with a null never matches, so queries on an
// empty date find no rows.
QVariant DateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

TMAApplRecord::TMAApplRecord(TComponent *owner)
    : TClassBaseDB(owner), m_policy(MakeObject<TClassPolicy>()), m_person(MakeObject<TClassHumanBase>())
{
    // The connection is taken only when an owner is given; a record built without one has no
    // connection until SetConnection is called.
    SetVersion(QStringLiteral("TMAApplRecord"), QStringLiteral("1.0.0.1"), QStringLiteral("20.02.2013"));
    if (owner)
        SetConnection(owner);
    // Clear sets the defaults (rtype 1 attachment, sectorAtp -1 unknown) that Validate and Save
    // rely on.
    Clear();
}

TMAApplRecord::~TMAApplRecord() = default;

void TMAApplRecord::SetConnection(TComponent *component)
{
    TClassBaseDB::SetConnection(component);
    // The policy object shares the record's connection, so its own queries run on the same
    // database.
    m_policy->SetConnection(component);
}

void TMAApplRecord::Clear()
{
    TClassBaseDB::Clear();
    guid.clear();
    lpunpp = 0;
    rtype = 1;
    n_at.clear();
    d_at = QDate();
    status = 0;
    sectype_id = 0;
    idsect = 0;
    // -1 means the sector's age category is unknown; Validate then raises no age error, because
    // only 0 and 1 are tested.
    sectorAtp = -1;
    cmt.clear();
    m_policy->Clear();
    m_person->Clear();
}

void TMAApplRecord::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    const auto *record = dynamic_cast<const TMAApplRecord *>(source);
    // A source of another class has its base part copied and nothing else; the record's own fields
    // keep their values.
    if (!record)
        return;
    // The connection is set before anything else so the policy object, through SetConnection,
    // follows it too.
    SetConnection(record->GetConnectionComponent());
    guid = record->guid;
    lpunpp = record->lpunpp;
    rtype = record->rtype;
    n_at = record->n_at;
    d_at = record->d_at;
    status = record->status;
    sectype_id = record->sectype_id;
    idsect = record->idsect;
    sectorAtp = record->sectorAtp;
    cmt = record->cmt;
    m_policy->Assign(record->m_policy.get());
    m_person->Assign(record->m_person.get());
}

bool TMAApplRecord::Load(const QString &applGuid)
{
    return LoadEnveloped([&] {
        // An empty guid or a missing row returns false before any field is touched, so the record
        // keeps its previous contents.
        if (applGuid.isEmpty() || !OpenFirstRow(Connection(), QStringLiteral("select * from ma_appl where guid=:guid"),
                                                {applGuid}, {QStringLiteral("guid")}))
            return false;
        TDataSet &row = *Connection()->DataSet();
        auto text = [&row](const char *name) { return row.FieldByName(QLatin1String(name)).AsString(); };
        auto number = [&row](const char *name) {
            const TField &field = row.FieldByName(QLatin1String(name));
            // Null integer columns read as 0, so a row without a sector comes back with HasSector
            // false.
            return field.IsNull() ? 0 : field.AsInteger();
        };
        auto date = [&row](const char *name) {
            const TField &field = row.FieldByName(QLatin1String(name));
            return field.IsNull() ? QDate() : DateTimeConv::ToQDate(field.AsDateTime());
        };
        guid = text("guid");
        lpunpp = number("lpunpp");
        rtype = number("rtype");
        n_at = text("n_at");
        d_at = date("d_at");
        status = number("status");
        sectype_id = number("sectype_id");
        idsect = number("idsect");
        cmt = text("cmt");
        m_policy->vpolis = text("vpolis");
        m_policy->spolis = text("spolis");
        m_policy->npolis = text("npolis");
        m_person->SetFam(text("fam"));
        m_person->SetIm(text("im"));
        m_person->SetOt(text("ot"));
        // w is tested for null on its own so that an unknown sex becomes -1 rather than the 0 that
        // number() would give.
        m_person->Sex = row.FieldByName(QStringLiteral("w")).IsNull() ? -1 : number("w");
        const QDate birth = date("dr");
        // A null birth date leaves the person's dr as it was.
        if (birth.isValid())
            m_person->dr().SetDate(DateTimeConv::FromQDate(birth));
        return true;
    });
}

int TMAApplRecord::Count(const QString &sql, const QVariantList &values, const QStringList &names)
{
    // Returns -1 when there is no connection, the statement fails, no row comes back or an
    // exception is thrown; each case leaves its reason in the record's Errors.
    Errors().Clear();
    TClassConnectionBase *c = Connection();
    if (!c) {
        Errors().Add(QStringLiteral("Нет соединения с базой данных."));
        return -1;
    }
    try {
        if (!c->ExecuteParams(values, names, sql) || !c->DataSet() || c->DataSet()->IsEmpty()) {
            Errors().Add(QStringLiteral("Ошибка при выполнении запроса!\r\n") + c->Errors().GetText());
            return -1;
        }
        c->DataSet()->First();
        // Only the first column of the first row is read, so the SQL passed in must put the count
        // there.
        return c->GetFieldValue(0).toInt();
    } catch (const std::exception &e) {
        Errors().Add(QStringLiteral("Ошибка при выполнении запроса!\r\n") + ExceptionText(e));
        return -1;
    }
}

int TMAApplRecord::NextNumber(int lpuCode, const QDate &date)
{
    Errors().Clear();
    TClassConnectionBase *c = Connection();
    // Without a connection this returns -1 and, unlike Count, adds no message.
    if (!c)
        return -1;
    QStringList numbers;
    try {
        if (!c->ExecuteParams({lpuCode, DateOrNull(date)}, {QStringLiteral("lpunpp"), QStringLiteral("d_at")},
                              QStringLiteral("select n_at from ma_appl where lpunpp=:lpunpp and d_at=:d_at"))) {
            Errors().Add(QStringLiteral("Ошибка при выполнении запроса!\r\n") + c->Errors().GetText());
            return -1;
        }
        // No rows leave numbers empty, and the result is then 1.
        if (c->DataSet() && !c->DataSet()->IsEmpty())
            numbers = TClassConnectionBase::DataSetToStrings(*c->DataSet());
    } catch (const std::exception &e) {
        Errors().Add(QStringLiteral("Ошибка при выполнении запроса!\r\n") + ExceptionText(e));
        return -1;
    }
    QStringList trimmed;
    for (const QString &n : std::as_const(numbers))
        trimmed << n.trimmed();
    // Stored numbers are trimmed before the largest integer is picked: for example "3" and " 12 "
    // give "12", so the next number is 13. A null date matches no row, so it also gives 1.
    const QString largest = TCF::String().MaxIntText(trimmed);
    return largest.isEmpty() ? 1 : largest.toInt() + 1;
}

bool TMAApplRecord::Validate()
{
    TClassHumanBase &person = *m_person;
    // The person's message lists are cleared first, so each call reports only this check.
    person.Messages.Clear();
    if (!d_at.isValid())
        person.Errors().Add(QStringLiteral("[AT].[C1].[Дата заявления не заполнена.]"));
    else if (d_at.daysTo(TClock::CurrentDate()) > kStaleDays)
        person.Warnings().Add(QStringLiteral("[AT].[W1].[Дата заявления устарела.]"));

    // The sector is required and checked only for attachments; detachments skip this block.
    if (rtype == 1) {
        if (!HasSector()) {
            person.Errors().Add(QStringLiteral("[SC].[C1].[Не указан участок ЛПУ.]"));
        } else {
            const int age = person.Age();
            // A sector for both (atp 2) fits every age.
            if (age >= 0 && ((age > 17 && sectorAtp == 1) || (age < 18 && sectorAtp == 0)))
                person.Errors().Add(
                    QStringLiteral("[SC].[C2].[Дата рождения и возрастная категория участка несовместимы.]"));
        }
    }

    const TClassPolicy &policy = *m_policy;
    // Policy form errors are critical, while the ENP checks against birth date and sex below are
    // only warnings; both carry the "[PLC]." prefix.
    person.Errors().AddList(TClassPolicy::CheckPolicy(policy.vpolis, policy.spolis, policy.npolis),
                            QStringLiteral("[PLC]."));
    const QDate birth = person.dr().IsEmpty() ? QDate() : DateTimeConv::ToQDate(person.dr().Value);
    person.Warnings().AddList(
        TClassPolicy::CheckEnpFacet(policy.vpolis, policy.spolis, birth, person.Sex, policy.npolis),
        QStringLiteral("[PLC]."));

    person.CheckNames(false, kPersonChecks);
    person.CheckSex(false);
    person.CheckBirthDate(false, false);
    // Only errors decide the result, so a record with warnings alone still passes.
    return person.Errors().Count() == 0;
}

QString TMAApplRecord::NotThis(QVariantList &values, QStringList &names) const
{
    // A record not yet saved adds no clause, so every matching row counts as a duplicate.
    if (guid.isEmpty())
        return QString();
    values << guid;
    names << QStringLiteral("guid");
    return QStringLiteral(" and guid<>:guid");
}

int TMAApplRecord::CountSameNumber()
{
    // The number is trimmed and uppercased and compared with upper(n_at), so "5a" and "5A" count
    // as the same number.
    QVariantList values{lpunpp, n_at.trimmed().toUpper(), DateOrNull(d_at)};
    QStringList names{QStringLiteral("lpunpp"), QStringLiteral("n_at"), QStringLiteral("d_at")};
    const QString sql = QStringLiteral("select count(*) from ma_appl where lpunpp=:lpunpp and upper(n_at)=:n_at "
                                       "and d_at=:d_at") +
                        NotThis(values, names);
    return Count(sql, values, names);
}

int TMAApplRecord::CountSamePolicy()
{
    bool kindOk = false;
    // A policy kind that is not an integer binds as null and matches no row, so the count is then
    // 0.
    const int kind = m_policy->vpolis.toInt(&kindOk);
    // A series stored empty may come back as null from another workplace.
    QVariantList values{lpunpp, kindOk ? QVariant(kind) : QVariant(), TextOrEmpty(m_policy->spolis), m_policy->npolis};
    QStringList names{QStringLiteral("lpunpp"), QStringLiteral("vpolis"), QStringLiteral("spolis"),
                      QStringLiteral("npolis")};
    const QString sql = QStringLiteral("select count(*) from ma_appl where lpunpp=:lpunpp and vpolis=:vpolis and "
                                       "coalesce(spolis,'')=:spolis and npolis=:npolis") +
                        NotThis(values, names);
    return Count(sql, values, names);
}

int TMAApplRecord::CountSamePerson()
{
    const QDate birth = m_person->dr().IsEmpty() ? QDate() : DateTimeConv::ToQDate(m_person->dr().Value);
    // The patronymic is bound as empty text and compared with coalesce(ot,''), so a row with a
    // null ot matches a person with no patronymic.
    QVariantList values{lpunpp,        m_person->fam(),  m_person->im(), TextOrEmpty(m_person->ot()),
                        m_person->Sex, DateOrNull(birth)};
    QStringList names{QStringLiteral("lpunpp"), QStringLiteral("fam"), QStringLiteral("im"),
                      QStringLiteral("ot"),     QStringLiteral("w"),   QStringLiteral("dr")};
    const QString sql = QStringLiteral("select count(*) from ma_appl where lpunpp=:lpunpp and fam=:fam and im=:im "
                                       "and coalesce(ot,'')=:ot and w=:w and dr=:dr") +
                        NotThis(values, names);
    return Count(sql, values, names);
}

bool TMAApplRecord::Save()
{
    Errors().Clear();
    TClassConnectionBase *c = Connection();
    if (!c) {
        Errors().Add(QStringLiteral("Нет соединения с базой данных."));
        return false;
    }
    // An empty guid means insert; after a successful insert the guid is set, so the next Save
    // updates the same row.
    const bool isNew = guid.isEmpty();
    QStringList fields{QStringLiteral("GUID"),   QStringLiteral("LPUNPP"), QStringLiteral("RTYPE"),
                       QStringLiteral("VPOLIS"), QStringLiteral("SPOLIS"), QStringLiteral("NPOLIS"),
                       QStringLiteral("FAM"),    QStringLiteral("IM"),     QStringLiteral("OT"),
                       QStringLiteral("W"),      QStringLiteral("DR"),     QStringLiteral("N_AT"),
                       QStringLiteral("D_AT"),   QStringLiteral("STATUS"), QStringLiteral("SECTYPE_ID"),
                       QStringLiteral("IDSECT"), QStringLiteral("CMT"),    QStringLiteral("DATEOPER")};
    // DATEINS is added only on insert. values holds one more entry than the 18 update fields, so
    // the loop below binds the second "now" only when DATEINS is present.
    if (isNew)
        fields << QStringLiteral("DATEINS");
    QString sql;
    TClassConnectionBase::BuildSQL(isNew ? QStringLiteral("insert") : QStringLiteral("update"),
                                   QStringLiteral("ma_appl"), fields, sql);
    if (!isNew)
        sql += QStringLiteral(" where guid=:guid");
    const QString newGuid = isNew ? TCF::String().NewGuid() : guid;
    const bool attach = rtype == 1;
    const QDate birth = m_person->dr().IsEmpty() ? QDate() : DateTimeConv::ToQDate(m_person->dr().Value);
    const QDateTime now = TClock::CurrentDateTime();
    try {
        c->SetSQL(sql);
        // The order must match fields exactly, because values are paired with names by index.
        // STATUS is always 0, so every save makes the application unprocessed again. The sector
        // columns are null unless this is an attachment with both sector parts set, and the note
        // is cut to kNoteLength characters.
        const QVariantList values{newGuid,
                                  lpunpp,
                                  rtype,
                                  m_policy->vpolis.toInt(),
                                  TextOrNull(m_policy->spolis),
                                  m_policy->npolis,
                                  m_person->fam(),
                                  m_person->im(),
                                  TextOrNull(m_person->ot()),
                                  m_person->Sex,
                                  DateOrNull(birth),
                                  TextOrNull(n_at),
                                  DateOrNull(d_at),
                                  0,
                                  attach && HasSector() ? QVariant(sectype_id) : QVariant(),
                                  attach && HasSector() ? QVariant(idsect) : QVariant(),
                                  TextOrNull(cmt.left(kNoteLength)),
                                  now,
                                  now};
        for (int i = 0; i < fields.size(); ++i)
            c->SetParamValue(values.at(i), fields.at(i));
    } catch (const std::exception &e) {
        // Binding failures are reported apart from execution failures, and nothing has run at that
        // point.
        Errors().Add(QStringLiteral("Ошибка при записи изменений в БД!\r\nВнесение параметров."));
        Errors().Add(ExceptionText(e));
        return false;
    }
    bool done = false;
    try {
        done = c->Execute();
    } catch (const std::exception &e) {
        // An exception from Execute joins the connection's errors, so the single message below
        // covers both ways of failing.
        c->Errors().Add(ExceptionText(e));
    }
    if (!done) {
        Errors().Add(QStringLiteral("Ошибка при записи изменений в БД!\r\n") + c->Errors().GetText());
        return false;
    }
    // The record takes the new guid only after success, so a failed insert can be retried as an
    // insert. A detachment's sector fields are zeroed to match the nulls just written.
    guid = newGuid;
    status = 0;
    if (!attach) {
        sectype_id = 0;
        idsect = 0;
    }
    return true;
}
