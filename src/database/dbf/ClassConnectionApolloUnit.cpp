/*
 * Presents a single DBF table as a connection. It keeps its own TApolloDataSet copied from the
 * component's settings, maps connecting to opening and closing the table, and maps parameters to
 * fields of the current record. Execute takes a small command language instead of SQL: OEM
 * switches, and table creation either at once (CREATE over CommandLines) or step by step
 * (CREATENEW, then each CREATEFIELD, then CREATEEXEC). The steps share m_new, so a definition must
 * come before its fields, and exactly the declared number of fields must precede execution.
 * WriteNewTable writes to a temporary file and renames it over the target.
 */
#include "database/dbf/ClassConnectionApolloUnit.h"
#include "foundation/ExceptionsUnit.h"

#include "database/dbf/ApolloDataSetUnit.h"
#include "database/dbf/DbfHeaderUnit.h"
#include "database/dbf/ShapeDbfUnit.h"
#include "foundation/CodecUnit.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace {

const QString kLeadIn = QStringLiteral("TClassConnectionApollo.Execute\r\nОшибка при выполнении функции ");

// Any text that is not an integer gives -1; callers refuse negative numbers, so a literal "-1" is
// refused as well.
int NumberOrMinusOne(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

TClassConnectionApollo::TClassConnectionApollo(TComponent *component) : TClassConnectionBase(component)
{
    SetVersion(QStringLiteral("TClassConnectionApollo"), QStringLiteral("1.0.0.12"),
               QStringLiteral("27.09.2012\\12.02.2014"));
    Kind = kindApollo;
    // Creates this connection's own dataset for the component.
    SetConnection(component);
}

TClassConnectionApollo::~TClassConnectionApollo() = default;

void TClassConnectionApollo::Register()
{
    RegisterConnectionClass(QStringLiteral("TClassConnectionApollo"), [](TComponent *component) {
        return std::unique_ptr<TClassConnectionBase>(new TClassConnectionApollo(component));
    });
}

TApolloDataSet *TClassConnectionApollo::Table() const
{
    // SetConnection, which the constructor calls, puts a TApolloDataSet into m_dataSet, so the
    // static_cast relies on that.
    return static_cast<TApolloDataSet *>(m_dataSet);
}

void TClassConnectionApollo::SetConnection(TComponent *component)
{
    TClassConnectionBase::SetConnection(component);
    // An earlier dataset is deleted only when this connection created it.
    if (OwnsDataSet)
        delete m_dataSet;
    auto *table = new TApolloDataSet();
    m_dataSet = table;
    OwnsDataSet = true;
    // The data module's dataset is a template: each connection reads its
    // own copy, so that two of them never move each other's position.
    if (const auto *source = dynamic_cast<const TApolloDataSet *>(component)) {
        table->DatabaseName = source->DatabaseName;
        table->TableName = source->TableName;
        table->Filter = source->Filter;
        table->Filtered = source->Filtered;
        table->FastRead = source->FastRead;
        table->ReadOnly = source->ReadOnly;
    }
}

QString TClassConnectionApollo::GetSQL() const
{
    return m_command;
}

void TClassConnectionApollo::SetSQL(const QString &text)
{
    m_command = text;
}

bool TClassConnectionApollo::GetConnected()
{
    return Table()->Active();
}

void TClassConnectionApollo::SetConnected(bool value)
{
    if (!value) {
        Table()->Close();
        return;
    }
    // Connecting an open table does nothing; an open failure is added to Errors and then rethrown.
    if (Table()->Active())
        return;
    Messages.Clear();
    try {
        Table()->Open();
    } catch (const std::exception &e) {
        Errors().Add(ExceptionText(e));
        throw;
    }
}

QString TClassConnectionApollo::GetDatabaseName() const
{
    const TApolloDataSet *table = Table();
    QString name = table->TableName;
    // Adds ".dbf" without looking at the disk, unlike FilePath, which may settle on ".DBF".
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".dbf");
    return table->DatabaseName.isEmpty() ? name : QDir(table->DatabaseName).filePath(name);
}

void TClassConnectionApollo::SetDatabaseName(const QString &name)
{
    // Closes before the path changes; the name is split into the folder and the file name.
    Table()->Close();
    const QFileInfo info(name);
    Table()->DatabaseName = info.path();
    Table()->TableName = info.fileName();
}

void TClassConnectionApollo::FetchAll()
{
    if (!Table()->Active())
        return;
    // Last pulls in every record; First returns to the start.
    Table()->Last();
    Table()->First();
}

TField &TClassConnectionApollo::TargetField(const QString &name) const
{
    // A blank parameter name means the first field; any other name must match a field.
    return name.trimmed().isEmpty() ? Table()->Fields(0) : Table()->FieldByName(name);
}

void TClassConnectionApollo::SetParamValue(const QVariant &value, const QString &name)
{
    TargetField(name).SetValue(value);
}

void TClassConnectionApollo::SetParamFromField(const TField &field, const QString &name)
{
    // Non-null Float fields are passed as AsFloat; everything else passes its value unchanged.
    if (field.DataType() == TFieldType::Float && !field.IsNull())
        TargetField(name).SetValue(field.AsFloat());
    else
        TargetField(name).SetValue(field.Value());
}

void TClassConnectionApollo::ClearParam(const QString &name)
{
    TargetField(name).SetValue(QVariant());
}

bool TClassConnectionApollo::Execute(const QString &command)
{
    Messages.Clear();
    IsSelect = false;
    // The whole command is compared, trimmed and in upper case. For CREATENEW, CREATEFIELD and
    // CREATEEXEC the keyword comes in command while the arguments stay in the SQL text
    // (m_command). Unknown commands and the OEM switches return false.
    const QString word = (command.isEmpty() ? m_command : command).trimmed().toUpper();
    if (word == QLatin1String("OEM=TRUE")) {
        Table()->OemTranslate = true;
        return false;
    }
    if (word == QLatin1String("OEM=FALSE")) {
        Table()->OemTranslate = false;
        return false;
    }
    if (word == QLatin1String("CREATE"))
        return CmdCreate();
    if (word == QLatin1String("CREATENEW")) {
        if (CmdCreateNew(m_command))
            return true;
        Errors().Add(kLeadIn + QStringLiteral("CmdCreateNew.\r\n") + m_command);
        return false;
    }
    if (word == QLatin1String("CREATEFIELD")) {
        if (CmdCreateField(m_command))
            return true;
        Errors().Add(kLeadIn + QStringLiteral("CmdCreateField.\r\n") + m_command);
        return false;
    }
    if (word == QLatin1String("CREATEEXEC")) {
        if (CmdCreateExec())
            return true;
        Errors().Add(kLeadIn + QStringLiteral("CmdCreateExec.\r\n") + m_command);
        return false;
    }
    return false;
}

bool TClassConnectionApollo::CmdCreate()
{
    m_new = TNewTable();
    // Blank lines are dropped; the first remaining line defines the table and every later one
    // defines a field.
    QStringList lines;
    for (const QString &line : CommandLines)
        if (!line.trimmed().isEmpty())
            lines.append(line);
    const QString first = lines.value(0);
    if (lines.isEmpty() || !CmdCreateNew(first)) {
        Errors().Add(kLeadIn + QStringLiteral("CmdCreate.\r\n") + first);
        return false;
    }
    for (int i = 1; i < lines.size(); ++i) {
        if (!CmdCreateField(lines[i])) {
            Errors().Add(kLeadIn + QStringLiteral("CmdCreate.\r\n") + lines[i]);
            // Any failing step discards the definition, so a later CREATE starts clean.
            m_new = TNewTable();
            return false;
        }
    }
    if (!CmdCreateExec()) {
        Errors().Add(kLeadIn + QStringLiteral("CmdCreate.\r\n") + first);
        m_new = TNewTable();
        return false;
    }
    return true;
}

// "\"file name\" driver fields"
bool TClassConnectionApollo::CmdCreateNew(const QString &text)
{
    // For `"out.dbf" 3 2` the path is out.dbf, the driver 3 and the field count 2. The text must
    // be longer than 10 characters after simplified(), which also collapses blanks inside the
    // path. A new definition drops any fields given earlier.
    const QString s = text.simplified();
    if (s.size() <= 10 || !s.startsWith(QLatin1Char('"')))
        return false;
    const qsizetype close = s.indexOf(QLatin1Char('"'), 1);
    if (close <= 1)
        return false;
    const QStringList rest = s.mid(close + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (rest.size() != 2)
        return false;
    const int driver = NumberOrMinusOne(rest[0]);
    const int fields = NumberOrMinusOne(rest[1]);
    if (driver < 0 || fields < 1)
        return false;
    m_new = TNewTable();
    m_new.defined = true;
    m_new.path = s.mid(1, close - 1);
    m_new.driver = driver;
    m_new.fieldCount = fields;
    return true;
}

// "name type length decimals"
bool TClassConnectionApollo::CmdCreateField(const QString &text)
{
    // For "name C 30 0" the field is NAME, character, width 30. It is refused without a
    // definition, once the declared count is reached, or when the name is empty, over 10 bytes in
    // the code page, unrepresentable, or already used after upper-casing.
    const QString s = text.simplified();
    if (s.size() < 7 || !m_new.defined || static_cast<int>(m_new.fields.size()) >= m_new.fieldCount)
        return false;
    const QStringList parts = s.split(QLatin1Char(' '));
    if (parts.size() != 4 || parts[1].size() != 1)
        return false;
    TNewField field;
    bool representable = true;
    field.name = Table()->OemTranslate ? Codec::ToCp866(parts[0].toUpper(), &representable)
                                       : Codec::ToCp1251(parts[0].toUpper(), &representable);
    if (!representable || field.name.isEmpty() || field.name.size() > 10)
        return false;
    for (const TNewField &f : m_new.fields)
        if (f.name == field.name)
            return false;
    field.type = parts[1].toUpper().at(0).toLatin1();
    const int length = NumberOrMinusOne(parts[2]);
    const int decimals = NumberOrMinusOne(parts[3]);
    switch (field.type) {
    case 'C':
        if (length < 1 || length > 254)
            return false;
        field.width = length;
        break;
    case 'N':
    case 'F':
        // Numbers allow widths 1 to 20 and decimals 0 to 15, with positive decimals at most width
        // - 2: N 10 2 passes, N 3 2 does not. Dates and logicals ignore the given length.
        if (length < 1 || length > 20 || decimals < 0 || decimals > 15 || (decimals > 0 && decimals > length - 2))
            return false;
        field.width = length;
        field.decimals = decimals;
        break;
    case 'D':
        field.width = 8;
        break;
    case 'L':
        field.width = 1;
        break;
    default:
        return false;
    }
    m_new.fields.push_back(field);
    return true;
}

bool TClassConnectionApollo::CmdCreateExec()
{
    // Exactly the declared number of fields must be present; m_new is cleared only after a
    // successful write.
    if (!m_new.defined || m_new.fields.empty() || static_cast<int>(m_new.fields.size()) != m_new.fieldCount)
        return false;
    if (!WriteNewTable())
        return false;
    m_new = TNewTable();
    return true;
}

// The table is written beside its final name and moved there only once it
// reads back sound, so a failure never leaves a half-written file in place
// of an existing one.
bool TClassConnectionApollo::WriteNewTable()
{
    const QFileInfo target(m_new.path);
    // The target's folder must already exist.
    if (target.fileName().isEmpty() || !target.dir().exists())
        return false;
    // The temporary file is created in the same folder as the target, so the final rename stays on
    // one file system.
    QTemporaryFile temporary(target.dir().filePath(QStringLiteral(".dbf-XXXXXX")));
    if (!temporary.open())
        return false;
    const QString temporaryPath = temporary.fileName();
    // Closing hands the path to the library. QTemporaryFile removes that path when it goes out of
    // scope, so after a failure nothing is left behind.
    temporary.close();
    // A temporary file is private to its owner; the table is an ordinary file.
    temporary.setPermissions(target.exists() ? QFile::permissions(target.filePath())
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);

    // Code page marks: 38 is DOS Russian (866), 201 Windows Cyrillic (1251).
    DBFHandle handle = ShapeDbf::Create(temporaryPath, Table()->OemTranslate ? "LDID/38" : "LDID/201");
    if (!handle)
        return false;
    bool ok = true;
    // Every field is attempted; a single failure fails the whole table.
    for (const TNewField &field : m_new.fields)
        if (DBFAddNativeFieldType(handle, field.name.constData(), field.type, field.width, field.decimals) < 0)
            ok = false;
    const QDate today = QDate::currentDate();
    // The header stores the year as years since 1900.
    DBFSetLastModifiedDate(handle, today.year() - 1900, today.month(), today.day());
    DBFClose(handle);
    if (!ok)
        return false;
    TDbfHeader check;
    // The written file must pass the same header check Open uses and hold every field.
    if (check.Read(temporaryPath) != TDbfHeader::TProblem::None || check.Fields.size() != m_new.fields.size())
        return false;
    // encodeName gives the local 8-bit file names that std::rename needs.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(target.filePath()).constData()) !=
        0)
        return false;
    return true;
}

int TClassConnectionApollo::RecordCount(bool fetchAll)
{
    // With fetchAll, every record is read first, so the count covers the whole table rather than
    // only the rows buffered so far.
    if (fetchAll)
        FetchAll();
    return Table()->RecordCount();
}

void TClassConnectionApollo::Clear()
{
    // The base state is cleared and the table closed.
    TClassConnectionBase::Clear();
    Table()->Close();
}
