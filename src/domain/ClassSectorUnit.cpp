/*
 * Loads, checks and saves one row of ma_sector together with the entities it owns: the
 * institution, sector type, doctor, department and sector item. Load and LoadByNumber prepare a
 * statement on the entity's connection inside LoadEnveloped. LoadPrepared runs that statement, and
 * LoadFromDataset fills the plain members through the column table. It then loads the institution
 * and the type, and a failure of either fails the load; the doctor and department are loaded too
 * when the row names them. RememberKey must run before BuildSaveStatement("UPDATE"), because the
 * update targets the remembered GUID. SetConnection and SetQueryIndex pass the connection and
 * query choice down to the owned entities.
 */
#include "domain/ClassSectorUnit.h"

#include "domain/EntityRowUnit.h"
#include "domain/SqlLiteralUnit.h"
#include "foundation/CFUnit.h"

TClassSector::TClassSector(TComponent *owner)
    : TClassBaseDB(owner), m_item(MakeObject<TClassSectorItem>()), m_lpu(MakeObject<TClassLpu>()),
      m_doctor(MakeObject<TClassMADoctor>()), m_dept(MakeObject<TClassMADept>()), m_type(MakeObject<TClassSectorType>())
{
    SetVersion(QStringLiteral("TClassSector"), QStringLiteral("1.0.0.5"), QStringLiteral("13.12.2011\\27.06.2016"));
    // Set first, so the institution is on query 1 from the start; SetQueryIndex(0) below puts it
    // back there as well.
    m_lpu->SetQueryIndex(1);
    // The prefixes tell which owned entity a message in a shared list came from.
    m_doctor->Messages.SetPrefix(QStringLiteral("[DOCT]."));
    m_dept->Messages.SetPrefix(QStringLiteral("[DEPT]."));
    // Inside a constructor this virtual call resolves to TClassSector's own override, so every
    // owned entity is given the same component.
    if (owner)
        SetConnection(owner);
    // Runs only after all owned entities exist, because Clear touches each of them and applies the
    // column table's defaults (atp and numexport to -1).
    Clear();
    // Queries is assigned after this call, and its only entry is the one index 0 selects.
    SetQueryIndex(0);
    // The row's version comes along: the sector dialog saves against it.
    Queries = {QStringLiteral("select t.*, t.rdb$record_version qv_row_version from ma_sector t where t.guid=:guid")};
}

TClassSector::~TClassSector() = default;

void TClassSector::SetConnection(TComponent *component)
{
    // The base goes first and each owned entity follows, so all of them query the same database;
    // Assign relies on this when it takes over the source's component.
    TClassBaseDB::SetConnection(component);
    m_item->SetConnection(component);
    m_lpu->SetConnection(component);
    m_type->SetConnection(component);
    m_doctor->SetConnection(component);
    m_dept->SetConnection(component);
}

void TClassSector::SetQueryIndex(int index)
{
    TClassBaseDB::SetQueryIndex(index);
    // A sector's institution always comes from the table itself.
    if (index == 0)
        m_lpu->SetQueryIndex(1);
}

const TEntityColumns<TClassSector> &TClassSector::Columns()
{
    // The -1 entries clear atp and numexport to -1, meaning "not set"; other numbers clear to 0
    // and texts to empty. Entries without a column name are cleared and copied but skipped by
    // EntityColumns::Read.
    static const TEntityColumns<TClassSector> columns = {
        {&TClassSector::guid, "guid"},
        {&TClassSector::idsect, "idsect"},
        {&TClassSector::namesect, "namesect"},
        {&TClassSector::defsect, "defsect"},
        {&TClassSector::atp, "atp", -1},
        {&TClassSector::numexport, "numexport", -1},
        {&TClassSector::oper_id, "oper_id"},
        // Not read from the row: the dates come as text, the old key from
        // RememberKey.
        {&TClassSector::dateexport},
        {&TClassSector::dateins},
        {&TClassSector::dateoper},
        {&TClassSector::OldKey},
        {&TClassSector::OldType},
        {&TClassSector::OldNumber},
    };
    return columns;
}

void TClassSector::Clear()
{
    TClassBaseDB::Clear();
    EntityColumns::Clear(*this, Columns());
    m_item->Clear();
    m_type->Clear();
    m_doctor->Clear();
    m_dept->Clear();
    // Only with KeepLpuOnClear set does the institution survive; LoadFromDataset calls Clear and
    // then reloads the institution from the row anyway.
    if (!KeepLpuOnClear)
        m_lpu->Clear();
}

void TClassSector::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    const auto *sector = dynamic_cast<const TClassSector *>(source);
    // A source of another class gets only the base copy.
    if (!sector)
        return;
    // Taken from the source first, so the copy and its owned entities query the same database as
    // the original.
    SetConnection(sector->GetConnectionComponent());
    EntityColumns::Assign(*this, *sector, Columns());
    m_item->Assign(sector->m_item.get());
    m_lpu->Assign(sector->m_lpu.get());
    m_type->Assign(sector->m_type.get());
    m_doctor->Assign(sector->m_doctor.get());
    m_dept->Assign(sector->m_dept.get());
}

QString TClassSector::NotLoadedText() const
{
    // The line of sectors has always lacked the blank; it stays as users
    // know it.
    return QStringLiteral("Не загружены данные") + ClassName() + QLatin1Char('.');
}

bool TClassSector::LoadPrepared()
{
    TClassConnectionBase *connection = Connection();
    // Fails when execution fails, when there is no dataset, or when no row was found; only the
    // first row is read, and any further rows are ignored.
    if (!connection->Execute() || !connection->DataSet() || connection->DataSet()->IsEmpty())
        return false;
    connection->DataSet()->First();
    return LoadFromDataset(*connection->DataSet());
}

bool TClassSector::Load(const QString &sectorGuid)
{
    return LoadEnveloped([&] {
        // Set before the checks, so the requested GUID is on the entity before any refusal.
        guid = sectorGuid;
        TClassConnectionBase *connection = Connection();
        // Only the length is checked: 38 is the braced GUID form, 36 characters plus two braces. A
        // blank current query also refuses the load.
        if (sectorGuid.size() != 38 || !connection || CurrentQuery().isEmpty())
            return false;
        connection->SetSQL(CurrentQuery());
        connection->SetParamValue(sectorGuid, QStringLiteral("guid"));
        return LoadPrepared();
    });
}

bool TClassSector::LoadByNumber(int lpuCode, int typeCode, int number)
{
    return LoadEnveloped([&] {
        TClassConnectionBase *connection = Connection();
        // Institution and type codes start at 1, but a sector number of 0 is accepted here.
        if (lpuCode < 1 || typeCode < 1 || number < 0 || !connection)
            return false;
        // This select lacks the row-version column, so ReadRowVersion gives -1 for a sector loaded
        // by number.
        connection->SetSQL(QStringLiteral(
            "select * from ma_sector where lpunpp=:lpunpp and sectype_id=:sectype_id and idsect=:idsect"));
        connection->SetParamValue(lpuCode, QStringLiteral("lpunpp"));
        connection->SetParamValue(typeCode, QStringLiteral("sectype_id"));
        connection->SetParamValue(number, QStringLiteral("idsect"));
        return LoadPrepared();
    });
}

bool TClassSector::LoadFromDataset(TDataSet &dataSet)
{
    // Cleared first, so nothing from a previously loaded row survives a partial read.
    Clear();
    try {
        // A column missing from the row throws; the catch below turns that into false.
        EntityColumns::Read(*this, dataSet, Columns());
        if (!m_lpu->Load(dataSet.FieldByName(QStringLiteral("lpunpp")).AsString()))
            return false;
        if (!m_type->Load(dataSet.FieldByName(QStringLiteral("sectype_id")).AsString()))
            return false;
        auto dateText = [&](const char *column) {
            const TField &field = dataSet.FieldByName(QLatin1String(column));
            // A null date becomes an empty text; otherwise it is formatted with DateFormat.
            return field.IsNull() ? QString() : TClassCFDate::FormatDate(DateFormat, field.AsDateTime());
        };
        dateexport = dateText("dateexport");
        dateins = dateText("dateins");
        dateoper = dateText("dateoper");
        RowVersion = ReadRowVersion(dataSet);
        // A doctor or department that is gone leaves the sector loaded;
        // Validate reports the gap.
        const QString doctor = dataSet.FieldByName(QStringLiteral("doct_ss")).AsString();
        // Doctor and department are looked up by the institution's code, so they must be loaded
        // after m_lpu.
        if (!doctor.isEmpty())
            m_doctor->Load(m_lpu->CodeAsInt(), doctor);
        const QString dept = dataSet.FieldByName(QStringLiteral("dept_id")).AsString();
        if (!dept.isEmpty())
            m_dept->Load(m_lpu->CodeAsInt(), dept);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TClassSector::IsEmpty() const
{
    // The defaults make a cleared sector empty: idsect 0 fails idsect < 1 and atp -1 fails atp <
    // 0.
    return guid.isEmpty() || m_lpu->IsEmpty() || m_type->IsEmpty() || idsect < 1 || atp < 0 || namesect.isEmpty();
}

bool TClassSector::RememberKey()
{
    // Cleared before the check, so a failed call leaves no old key, and
    // BuildSaveStatement("UPDATE") then returns empty.
    OldKey.clear();
    OldType.clear();
    OldNumber = 0;
    if (IsEmpty())
        return false;
    OldKey = guid;
    OldType = m_type->sectype_id;
    OldNumber = idsect;
    return true;
}

bool TClassSector::Validate()
{
    // Every check runs and adds its own coded line, so one call can report several problems at
    // once; the result is true only with no errors.
    Messages.Clear();
    if (IsEmpty())
        Errors().Add(QStringLiteral("[C1].[Не заполнены обязательные поля: ЛПУ, тип\\номер участка или наим-е.]"));
    if (m_type->IsForbidden())
        Errors().Add(QStringLiteral("[C2].[Данный тип участка запрещен для внесения.]"));
    if (m_doctor->IsEmpty())
        Errors().Add(QStringLiteral("[C3].[Не указан участковый врач.]"));
    if (m_dept->IsEmpty())
        Errors().Add(QStringLiteral("[C4].[Не указано подразделение ЛПУ.]"));
    // atp -1 also makes IsEmpty true, so an unset age category yields both C1 and C5.
    if (atp == -1 || atp == -2 || atp == -3)
        Errors().Add(QStringLiteral("[C5].[Неизвестная возрастная категория участка.]"));
    const int type = m_type->sectype_id.toInt();
    // Within 0 to 2, type 2 accepts only atp 1 and type 1 only atp 0; for example, type 1 with atp
    // 2 adds C6.
    if ((type == 2 && (atp == 0 || atp == 2)) || (type == 1 && (atp == 1 || atp == 2)))
        Errors().Add(QStringLiteral("[C6].[Несовместимые тип и возрастная категория участка.]"));
    return Errors().Count() == 0;
}

QString TClassSector::BuildSaveStatement(const QString &kind) const
{
    // Codes go into the text bare, so they must be numbers.
    if (IsEmpty() || !SqlLiteral::IsDigits(m_lpu->npp) || !SqlLiteral::IsDigits(m_type->sectype_id))
        return QString();
    // The kind is trimmed and upper-cased, so " update " selects the update.
    const QString k = kind.trimmed().toUpper();
    QString sql;
    if (k == QLatin1String("INSERT")) {
        // An insert stamps dateins and dateoper with the server time.
        sql = QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,defsect,numexport,"
                             "dateexport,dateins,dateoper,oper_id,doct_ss,dept_id) values (:guid,:lpunpp,:idsect,"
                             ":namesect,:sectype_id,:atp,:defsect,:numexport,:dateexport,current_timestamp,"
                             "current_timestamp,:oper_id,:doct_ss,:dept_id)");
    } else if (k == QLatin1String("UPDATE")) {
        // An update needs RememberKey first: the where clause uses the remembered GUID, so the
        // row's GUID itself can change.
        if (OldKey.isEmpty())
            return QString();
        sql = QStringLiteral("update ma_sector set guid=:guid,lpunpp=:lpunpp,idsect=:idsect,namesect=:namesect,"
                             "sectype_id=:sectype_id,atp=:atp ,defsect=:defsect,numexport=:numexport,"
                             "dateexport=:dateexport,dateoper=current_timestamp,oper_id=:oper_id ,doct_ss=:doct_ss,"
                             "dept_id=:dept_id where guid=") +
              SqlLiteral::Quoted(OldKey);
    } else {
        return QString();
    }
    // The values are written into the text itself rather than bound; the GUID is trimmed and
    // upper-cased, and an unloaded doctor or department becomes null.
    return SqlLiteral::Fill(sql,
                            {
                                {QStringLiteral("guid"), SqlLiteral::Quoted(guid.trimmed().toUpper())},
                                {QStringLiteral("lpunpp"), m_lpu->npp},
                                {QStringLiteral("idsect"), QString::number(idsect)},
                                {QStringLiteral("namesect"), SqlLiteral::Quoted(namesect)},
                                {QStringLiteral("sectype_id"), m_type->sectype_id},
                                {QStringLiteral("atp"), QString::number(atp)},
                                {QStringLiteral("numexport"), QString::number(numexport)},
                                {QStringLiteral("defsect"), SqlLiteral::QuotedOrNull(defsect)},
                                {QStringLiteral("dateexport"), SqlLiteral::QuotedOrNull(dateexport)},
                                {QStringLiteral("oper_id"), SqlLiteral::QuotedOrNull(oper_id)},
                                {QStringLiteral("doct_ss"),
                                 m_doctor->IsEmpty() ? QStringLiteral("null") : SqlLiteral::Quoted(m_doctor->ss())},
                                {QStringLiteral("dept_id"),
                                 m_dept->IsEmpty() ? QStringLiteral("null") : SqlLiteral::Quoted(m_dept->dept_id)},
                            });
}

QString TClassSector::AgeText(int atp, bool longText)
{
    // Static, so a row can be labelled without loading a sector; every value other than 0, 1 or 2,
    // -1 included, gets the error text.
    switch (atp) {
    case 0:
        return longText ? QStringLiteral("Взрослые") : QStringLiteral("Взр");
    case 1:
        return longText ? QStringLiteral("Дети") : QStringLiteral("Дет");
    case 2:
        return longText ? QStringLiteral("Взрослые и дети") : QStringLiteral("Взр и дет");
    default:
        return QStringLiteral("Ошибка!!!");
    }
}

QString TClassSector::GetAgeText(bool longText) const
{
    return AgeText(atp, longText);
}

QString TClassSector::GetCaption(int form) const
{
    // An empty sector or an unknown form gives an empty caption. Example: form 2, short type name
    // "Т", idsect 5, atp 1 gives "[Т №5] (ВК: Дет)".
    if (IsEmpty())
        return QString();
    const QString number = QString::number(idsect);
    const QString age = QStringLiteral("(ВК: ") + GetAgeText(false) + QStringLiteral(")");
    switch (form) {
    case 0:
        return QStringLiteral("[") + m_type->name + QStringLiteral(" №") + number + QStringLiteral("] ") + namesect +
               QStringLiteral(". ") + age;
    case 1:
        return QStringLiteral("[") + m_type->nameshort + QStringLiteral(" №") + number + QStringLiteral("] ") +
               namesect + QStringLiteral(". ") + age;
    case 2:
        return QStringLiteral("[") + m_type->nameshort + QStringLiteral(" №") + number + QStringLiteral("] ") + age;
    default:
        return QString();
    }
}
