/*
 * Parses the batch program's command line against a table of command rules, where each rule holds
 * a synopsis, a help text, the options that take a value, the required ones, bounds on positional
 * arguments and an availability flag, and a second table lists the value-less flags of each
 * command. FromArguments finds the rule by the first argument and sorts the rest into positional
 * arguments and options. It checks each value's form through ValueError, which relies on
 * ExportKind and ReplaceRules, then checks required options, argument counts and the report's
 * option pairing. Every failure goes through Wrong, which keeps whichever usage text was already
 * chosen: the program's until the command is known, the command's after that. ProgramUsage and
 * CommandUsage build their help texts from the same table.
 */
#include "app/BatchCommandLineUnit.h"

#include "domain/SqlLiteralUnit.h"
#include "exchange/UnitUploadSector.h"

namespace {

const QString kProgram = QStringLiteral("quorvanel-batch");

// options and required are blank-separated option names split by Words; required is checked only
// after every argument has been read.
struct TCommandRule {
    const char *name;
    const char *synopsis; // after the program's and the command's names
    const char *about;
    const char *options;  // that take a value, separated by blanks
    const char *required; // of them
    int minArguments;
    int maxArguments; // -1: any number
    // When false, FromArguments refuses the command only after its --help check, so the help still
    // shows, and ProgramUsage marks the command as unavailable.
    bool available;
};

// clang-format off
const TCommandRule kCommands[] = {
    {"export", "--kind merge|fund|fund-attrs|appl|appl-merge --lpu КОД [--out ПАПКА]",
     "Выгрузка файла обмена ЛПУ с кодом КОД в архив в папке ПАПКА (по умолчанию в текущей):\n"
     "  merge       участки, файл для слияния (не в ФОМС);\n"
     "  fund        ВСЕ данные по участкам для отправки в ФОМС;\n"
     "  fund-attrs  только обновления по врачам и подразделениям для ФОМС;\n"
     "  appl        новые заявления о прикреплении для ФОМС;\n"
     "  appl-merge  новые заявления, файл для слияния.\n"
     "Подтверждение выгрузки и замена архива с тем же именем принимаются.",
     "kind lpu out", "kind lpu", 0, 0, true},
    {"merge-sectors", "АРХИВ --lpu КОД [--only GUID,...]",
     "Слияние участков ЛПУ с кодом КОД из файла слияния АРХИВ: загружаются все участки, которые\n"
     "разрешает разметка, или только перечисленные в --only (из тех же).",
     "lpu only", "lpu", 1, 1, true},
    {"merge-appl", "АРХИВ --lpu КОД [--replace guid,policy,person|none]",
     "Слияние заявлений о прикреплении ЛПУ с кодом КОД из файла слияния АРХИВ. --replace: какие\n"
     "прежние заявления заменяются пришедшими: с тем же GUID (по умолчанию), с тем же полисом,\n"
     "на того же человека; none - прежние остаются.",
     "lpu replace", "lpu", 1, 1, true},
    {"load-references", "ФАЙЛ...",
     "Загрузка справочников LPU.DBF, CITY.DBF, STREET.DBF: отдельными файлами или в архиве ZIP или RAR.",
     "", "", 1, -1, true},
    {"backup", "",
     "Резервирование БД: резервная копия в BackUp/ и восстановление из нее на место базы данных.",
     "", "", 0, 0, true},
    {"clean-up", "",
     "Очистка \"мусорных\" записей: удаление адресов, не относящихся ни к одному участку.",
     "", "", 0, 0, true},
    {"report", "r1 --sector GUID --out ФАЙЛ | r2 --lpu КОД --out ФАЙЛ",
     "Отчет в файл .xlsx: r1 - список адресов на участке, r2 - список неоптимизированных адресов ЛПУ.",
     "sector lpu out", "out", 1, 1, true},
    {"create-server-db", "",
     "Создание базы данных на сервере, указанном в файле настроек (раздел [DATABASE]: SERVER, PORT,\n"
     "PATH), из пустой базы этой версии программы. Существующая база не перезаписывается.",
     "", "", 0, 0, true},
    {"import-addresses", "--sector GUID ФАЙЛ [--dry-run] [--skip-unmatched]",
     "Загрузка адресов участка из списка ФАЙЛ (CSV/TXT, XLSX, ODS: населенный пункт, улица, дома) по\n"
     "правилам окна \"Выбор адреса\": одна строка вывода на строку списка. Пересечения с другими\n"
     "участками той же возрастной категории не вносятся (ответ \"Нет\"), лишние дома не удаляются.\n"
     "  --dry-run         ничего не сохранять, только проверить;\n"
     "  --skip-unmatched  внести найденное, пропустив несопоставленные строки (без него любая такая\n"
     "                    строка - ничего не сохраняется, код завершения 1).",
     "sector", "sector", 1, 1, true},
    {"check", "ФАЙЛ...",
     "Проверка файла обмена (XML или его архива ZIP/RAR): XSD-схема, контрольная сумма, внутреннее имя\n"
     "по ECP, протокол и версия. Одна строка на каждое несоответствие.",
     "", "", 1, -1, true},
};
// clang-format on

// Options that take no value, by command.
// clang-format off
const struct { const char *command; const char *flags; } kFlags[] = {
    {"import-addresses", "dry-run skip-unmatched"},
};
// clang-format on

QStringList Words(const char *text)
{
    // Skipping empty parts makes an empty text give an empty list and ignores repeated blanks.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const TCommandRule *FindRule(const QString &name)
{
    // Linear, case-sensitive exact match on the name; an unknown name gives nullptr.
    for (const TCommandRule &rule : kCommands)
        if (name == QLatin1String(rule.name))
            return &rule;
    return nullptr;
}

QString Synopsis(const TCommandRule &rule)
{
    QString line = kProgram + QLatin1Char(' ') + QLatin1String(rule.name);
    const QString rest = QString::fromUtf8(rule.synopsis);
    // Commands with an empty synopsis, such as backup, get no trailing blank: "quorvanel-batch
    // backup".
    if (!rest.isEmpty())
        line += QLatin1Char(' ') + rest;
    return line;
}

QString CommandUsage(const TCommandRule &rule)
{
    return QStringLiteral("Использование: ") + Synopsis(rule) + QLatin1Char('\n') + QString::fromUtf8(rule.about) +
           QLatin1Char('\n');
}

// The command is taken by value, so Name, UsageText, Arguments and Options gathered so far stay in
// the result; only Parse and Error change.
TBatchCommand Wrong(TBatchCommand command, const QString &error)
{
    command.Parse = TBatchCommand::TParse::Usage;
    command.Error = error;
    return command;
}

// The values' forms, checked before the program folder is touched.
QString ValueError(const QString &command, const QString &option, const QString &value)
{
    // Only the first problem found is returned. For example, "--lpu 12a" gives the digits message.
    if (option == QLatin1String("lpu") && !SqlLiteral::IsDigits(value))
        return QStringLiteral("Код ЛПУ должен состоять из цифр: ") + value;
    if (option == QLatin1String("sector") && !SqlLiteral::IsGuid(value))
        return QStringLiteral("Участок задается своим GUID вида {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: ") + value;
    // Each comma-separated piece is trimmed before the check, and empty pieces are skipped, so
    // "{a},,{b}" checks two GUIDs. An empty value passes this loop and is caught by the
    // empty-value check at the end.
    if (option == QLatin1String("only"))
        for (const QString &guid : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!SqlLiteral::IsGuid(guid.trimmed()))
                return QStringLiteral("Участок задается своим GUID вида {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: ") +
                       guid;
    if (option == QLatin1String("replace")) {
        bool sameGuid = false;
        bool samePolicy = false;
        bool samePerson = false;
        // The three flags are thrown away here; only whether the list parses matters.
        if (!TBatchCommand::ReplaceRules(value, sameGuid, samePolicy, samePerson))
            return QStringLiteral("Неизвестное правило замены: ") + value;
    }
    bool sectors = false;
    int kind = 0;
    // The kind is checked only for export, the one command whose rule lists --kind.
    if (command == QLatin1String("export") && option == QLatin1String("kind") &&
        !TBatchCommand::ExportKind(value, sectors, kind))
        return QStringLiteral("Неизвестный вид выгрузки: ") + value;
    // Comes after the form checks, so "--out=" reaches this message directly, while an empty value
    // of a checked option meets that option's own check first.
    if (value.isEmpty())
        return QStringLiteral("Не задано значение параметра --") + option;
    return QString();
}

} // namespace

bool TBatchCommand::ReplaceRules(const QString &list, bool &sameGuid, bool &samePolicy, bool &samePerson)
{
    // The outputs are cleared first, but a failure in the middle can leave some set: "guid,bad"
    // returns false with sameGuid true.
    sameGuid = samePolicy = samePerson = false;
    const QStringList words = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // An empty list, or one made only of commas, is rejected.
    if (words.isEmpty())
        return false;
    for (const QString &word : words) {
        const QString rule = word.trimmed();
        if (rule == QLatin1String("guid"))
            sameGuid = true;
        else if (rule == QLatin1String("policy"))
            samePolicy = true;
        else if (rule == QLatin1String("person"))
            samePerson = true;
        else if (rule != QLatin1String("none") || words.size() > 1)
            return false;
    }
    return true;
}

// sectors is true for the three sector kinds and false for the two application kinds. On an
// unknown name both outputs are left untouched and the result is false.
bool TBatchCommand::ExportKind(const QString &name, bool &sectors, int &kind)
{
    using namespace UnitUploadSector;
    // clang-format off
    const struct { const char *name; bool sectors; int kind; } kinds[] = {
        {"merge",      true,  kSectorMerge},
        {"fund",       true,  kSectorFund},
        {"fund-attrs", true,  kSectorAttributes},
        {"appl",       false, kApplFund},
        {"appl-merge", false, kApplMerge},
    };
    // clang-format on
    for (const auto &k : kinds)
        if (name == QLatin1String(k.name)) {
            sectors = k.sectors;
            kind = k.kind;
            return true;
        }
    return false;
}

QString TBatchCommand::ProgramUsage()
{
    QString text = QStringLiteral("Использование: ") + kProgram + QStringLiteral(" КОМАНДА [ПАРАМЕТРЫ]\n") +
                   QStringLiteral("Пакетная работа с папкой программы \"Кварсель\" без окон.\n\nКоманды:\n");
    for (const TCommandRule &rule : kCommands)
        text += QStringLiteral("  ") + Synopsis(rule) +
                (rule.available ? QString() : QStringLiteral("   (пока недоступна)")) + QLatin1Char('\n');
    text += QStringLiteral("\n") + kProgram + QStringLiteral(" КОМАНДА --help: описание команды.\n") +
            QStringLiteral("Код завершения: 0 - успешно, 1 - ошибка (описана в выводе), 2 - неверный вызов.\n");
    return text;
}

TBatchCommand TBatchCommand::FromArguments(const QStringList &args)
{
    TBatchCommand command;
    // Set before anything else, so errors raised before the command is known carry the program's
    // usage.
    command.UsageText = ProgramUsage();
    if (args.isEmpty())
        return Wrong(command, QStringLiteral("Не задана команда."));
    const QString name = args.first();
    // "help" and "-h" count as a request for help only in the first position; later, only "--help"
    // or "-h" as whole arguments do.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        command.Parse = TParse::Help;
        return command;
    }
    const TCommandRule *rule = FindRule(name);
    if (!rule)
        return Wrong(command, QStringLiteral("Неизвестная команда: ") + name);
    command.Name = name;
    // From here on, every error carries the command's own usage.
    command.UsageText = CommandUsage(*rule);
    // A help request anywhere after the command wins over any other error, so "export --kind bad
    // --help" gives Help.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        command.Parse = TParse::Help;
        return command;
    }
    if (!rule->available)
        return Wrong(command, QStringLiteral("Команда ") + name + QStringLiteral(" пока недоступна в этой сборке."));

    const QStringList options = Words(rule->options);
    QStringList flags;
    // Only commands listed in kFlags get flags; for the rest the list stays empty.
    for (const auto &f : kFlags)
        if (name == QLatin1String(f.command))
            flags = Words(f.flags);
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Anything without a leading "--" is positional, including single-dash words such as "-x".
        if (!arg.startsWith(QLatin1String("--"))) {
            command.Arguments << arg;
            continue;
        }
        QString option = arg.mid(2);
        // Flags match by whole name, so "--dry-run=yes" is not a flag. It is split at the '='
        // below, and "dry-run" is not in the rule's options, so it is rejected as unknown.
        if (flags.contains(option)) {
            if (command.Options.contains(option))
                return Wrong(command, QStringLiteral("Параметр задан дважды: --") + option);
            command.Options.insert(option, QString());
            continue;
        }
        QString value;
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            value = option.mid(equals + 1);
            option.truncate(equals);
        } else if (i + 1 < args.size()) {
            value = args.at(++i);
        } else if (options.contains(option)) {
            return Wrong(command, QStringLiteral("Не задано значение параметра --") + option);
        }
        // The value was already consumed, so an unknown option also swallows the argument that
        // follows it.
        if (!options.contains(option))
            return Wrong(command, QStringLiteral("Неизвестный параметр: --") + option);
        if (command.Options.contains(option))
            return Wrong(command, QStringLiteral("Параметр задан дважды: --") + option);
        const QString error = ValueError(name, option, value);
        if (!error.isEmpty())
            return Wrong(command, error);
        command.Options.insert(option, value);
    }
    // Checked in the rule's order, so export given only --lpu reports the missing --kind.
    for (const QString &option : Words(rule->required))
        if (!command.Options.contains(option))
            return Wrong(command, QStringLiteral("Не задан параметр --") + option);
    const qsizetype count = command.Arguments.size();
    // The same message serves every command, whether it expects files or a report kind.
    if (count < rule->minArguments)
        return Wrong(command, QStringLiteral("Не заданы файлы или вид отчета."));
    // The extra arguments are listed from maxArguments on: "merge-sectors a.zip b.zip c.zip"
    // reports "b.zip c.zip".
    if (rule->maxArguments >= 0 && count > rule->maxArguments)
        return Wrong(command, QStringLiteral("Лишние аргументы: ") +
                                  command.Arguments.mid(rule->maxArguments).join(QLatin1Char(' ')));

    // The report rule accepts both --sector and --lpu, so the pairing is checked here. first() is
    // reached only after the minimum of one argument has passed.
    if (name == QLatin1String("report")) {
        const QString report = command.Arguments.first();
        const QString needed = report == QLatin1String("r1")   ? QStringLiteral("sector")
                               : report == QLatin1String("r2") ? QStringLiteral("lpu")
                                                               : QString();
        if (needed.isEmpty())
            return Wrong(command, QStringLiteral("Неизвестный отчет: ") + report);
        if (!command.Options.contains(needed))
            return Wrong(command, QStringLiteral("Не задан параметр --") + needed);
        // The option of the other report is refused, so r1 with --lpu is wrong usage.
        const QString other = needed == QLatin1String("sector") ? QStringLiteral("lpu") : QStringLiteral("sector");
        if (command.Options.contains(other))
            return Wrong(command,
                         QStringLiteral("Отчет ") + report + QStringLiteral(" не принимает параметр --") + other);
    }
    // Reached only after every check passes; in every other case Parse stays Usage.
    command.Parse = TParse::Run;
    return command;
}
