/*
 * Keeps one department of an institution: it loads the department by institution code and
 * department code, checks that it is complete, and writes the SQL text that inserts or updates it.
 * The department owns a separate institution object, which reads the plain institution table and
 * receives every connection the department is given. RememberKey has to be called on the loaded
 * department before an update is built, because the update finds the row by the remembered code.
 */
#include "domain/ClassMADeptUnit.h"
#include "domain/EntityRowUnit.h"

#include "domain/SqlLiteralUnit.h"

TClassMADept::TClassMADept(TComponent *owner) : TClassBaseDB(owner), m_lpu(MakeObject<TClassLpu>())
{
    SetVersion(QStringLiteral("TClassMADept"), QStringLiteral("1.0.0.2"), QStringLiteral("30.05.2015\\04.06.2015"));
    // Statement 1 of the institution reads the plain table, without the territory join.
    m_lpu->SetQueryIndex(1);
    if (owner)
        SetConnection(owner);
    Clear();
}

TClassMADept::~TClassMADept() = default;

void TClassMADept::SetConnection(TComponent *component)
{
    TClassBaseDB::SetConnection(component);
    // The institution works on the same connection as the department.
    m_lpu->SetConnection(component);
}

const TEntityColumns<TClassMADept> &TClassMADept::Columns()
{
    using TColumn = TEntityColumn<TClassMADept>;
    static const TEntityColumns<TClassMADept> columns = {
        {&TClassMADept::dept_id, "dept_id"},
        {&TClassMADept::name, "name"},
        TColumn::Kept(&TClassMADept::OldKey),
    };
    return columns;
}

void TClassMADept::Clear()
{
    TClassBaseDB::Clear();
    EntityColumns::Clear(*this, Columns());
    m_lpu->Clear();
}

void TClassMADept::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    const auto *dept = dynamic_cast<const TClassMADept *>(source);
    if (!dept)
        return;
    SetConnection(dept->GetConnectionComponent());
    EntityColumns::Assign(*this, *dept, Columns());
    m_lpu->Assign(dept->m_lpu.get());
}

bool TClassMADept::Load(int lpuCode, const QString &deptId)
{
    return LoadEnveloped([&] {
        // An empty department code returns false before any query is run.
        return !deptId.isEmpty() &&
               OpenFirstRow(Connection(),
                            QStringLiteral("select d.*, d.rdb$record_version qv_row_version from ma_dept d "
                                           "where d.lpunpp=:lpunpp and d.dept_id=:dept_id"),
                            {lpuCode, deptId}, {QStringLiteral("lpunpp"), QStringLiteral("dept_id")}) &&
               LoadFromDataset(*Connection()->DataSet());
    });
}

bool TClassMADept::LoadFromDataset(TDataSet &dataSet)
{
    Clear();
    try {
        // The institution is loaded first, from the row's lpunpp; if it cannot be loaded, the
        // department is not loaded either.
        if (!m_lpu->Load(dataSet.FieldByName(QStringLiteral("lpunpp")).AsString()))
            return false;
        EntityColumns::Read(*this, dataSet, Columns());
        RowVersion = ReadRowVersion(dataSet);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TClassMADept::RememberKey()
{
    // The old key is cleared first, so a failed call never leaves behind the key of an earlier
    // row.
    OldKey.clear();
    if (IsEmpty())
        return false;
    OldKey = dept_id;
    return true;
}

bool TClassMADept::Validate()
{
    Messages.Clear();
    if (IsEmpty()) {
        Errors().Add(QStringLiteral("[CMN].[Не заполнены обязательные поля: ЛПУ, Код, Наим-е.]"));
        return false;
    }
    return true;
}

QString TClassMADept::BuildSaveStatement(const QString &kind) const
{
    // The institution code is placed into the text without quotes, so it must be all digits.
    if (IsEmpty() || !SqlLiteral::IsDigits(m_lpu->npp))
        return QString();
    // The kind is trimmed and upper-cased, so " update " counts as UPDATE.
    const QString k = kind.trimmed().toUpper();
    QString sql;
    if (k == QLatin1String("INSERT")) {
        sql = QStringLiteral("insert into ma_dept (lpunpp,dept_id,name,dateins) "
                             "values (:lpunpp,:dept_id,:name,current_timestamp)");
    } else if (k == QLatin1String("UPDATE")) {
        // Without a remembered key there is no row to replace, so the update is not built.
        if (OldKey.isEmpty())
            return QString();
        // The row is found by the current institution code and the remembered department code, so
        // an update can also change dept_id.
        sql = QStringLiteral("update ma_dept set lpunpp=:lpunpp,dept_id=:dept_id,name=:name,"
                             "dateoper=current_timestamp where lpunpp=:lpunpp and dept_id=") +
              SqlLiteral::Quoted(OldKey);
    } else {
        return QString();
    }
    // Each :name placeholder receives the text given here; dept_id and name go through Quoted,
    // while lpunpp goes in as the plain digits of npp.
    return SqlLiteral::Fill(sql, {
                                     {QStringLiteral("lpunpp"), m_lpu->npp},
                                     {QStringLiteral("dept_id"), SqlLiteral::Quoted(dept_id)},
                                     {QStringLiteral("name"), SqlLiteral::Quoted(name)},
                                 });
}

QString TClassMADept::GetLabel() const
{
    // A code without a complete department is marked as not found, as in "[7] !!!Не найдено в
    // справочнике!!!"; a complete one gives "[7] Хирургия. ".
    if (IsEmpty())
        return dept_id.isEmpty() ? QString()
                                 : QStringLiteral("[") + dept_id + QStringLiteral("] !!!Не найдено в справочнике!!!");
    return QStringLiteral("[") + dept_id + QStringLiteral("] ") + name + QStringLiteral(". ");
}
