/*
 * Holds the wording of the dialogs, the help, the errors and the results as small functions that
 * build a QString from what the caller passes. They keep no state and print nothing; the caller
 * adds the final line break, except after the version line and the help footer, which bring their
 * own. Longer texts are built from shorter ones: passwordName opens the password messages,
 * namesListed fills the column messages and elapsed gives the time in the progress and summary
 * lines. Strings passed together to one arg call are put in during a single pass, so a % inside a
 * path is not taken for a marker.
 */
#pragma once

#include <QString>
#include <QStringList>

// Every text the run shows, written once.
namespace fixup::texts {

inline QString openDialogTitle() { return QStringLiteral("Посочете пътя до sys.gdb"); }
inline QString openDialogFilter() { return QStringLiteral("Database (*.gdb)"); }
inline QString openDialogFileName() { return QStringLiteral("sys.gdb"); }
// The bare suffix, without the star and dot of the filter. The filter, the proposed name and this
// suffix have to keep naming the same extension.
inline QString openDialogDefaultSuffix() { return QStringLiteral("gdb"); }

inline QString queryCaption() { return QStringLiteral("Път до базата данни"); }
inline QString queryPrompt() { return QStringLiteral("Въведете коректния стринг за връзка?"); }

inline QString connectionFailed() { return QStringLiteral("Грешка при взръка с база данни!!!"); }
// The same, with what the client said of the last attempt, for the runs without a dialog.
inline QString connectionFailedBecause(const QString &reason)
{
    // An empty reason leaves the plain message, so that no "Причина:" stands with nothing after
    // it. No full stop is added behind the reason.
    return reason.isEmpty() ? connectionFailed() : connectionFailed() + QStringLiteral(" Причина: ") + reason;
}

// Why a run without a dialog could not attach, when it was not the other attempt's reason.
inline QString serverDidNotAnswer(int seconds)
{
    // A fragment in lower case without a full stop, so that it reads on after "Причина:" or after
    // the dash of targetLine. The messages about a silent server and rejected passwords below keep
    // the same form.
    return QStringLiteral("сървърът не отговори в срок от %1 с (--timeout)").arg(seconds);
}
// The same server did not answer another database of the run: it is not waited for again.
inline QString serverSilentEarlier(int seconds)
{
    return QStringLiteral("сървърът не отговори в срок от %1 с (--timeout) за друга база от списъка; тази не е "
                          "опитвана")
        .arg(seconds);
}
inline QString bothPasswordsRejected()
{
    return QStringLiteral("сървърът отхвърли и двете пароли за sysdba от настройките (първата и резервната)");
}

inline QString settingsMissing(const QStringList &files)
{
    // The places searched are joined with "или": "a" and "b" give "търсен е a или b", and one file
    // stands alone. The list should not be empty, or the brackets would name no place.
    return QStringLiteral("Липсва файлът с настройките за връзка (търсен е %1). Създайте го с "
                          "fixup --set-passwords.")
        .arg(files.join(QStringLiteral(" или ")));
}

inline QString settingsUnreadable(const QString &file)
{
    return QStringLiteral("Файлът с настройките %1 не може да бъде прочетен.").arg(file);
}

inline QString settingsNotPrivate(const QString &file)
{
    // %1 stands twice, and a single arg call fills both places, so the chmod command can be copied
    // with the file already in it. The path is inserted without shell quotes.
    return QStringLiteral("Файлът с настройките %1 съдържа пароли и е достъпен за други потребители. "
                          "Ограничете достъпа до него: chmod 600 %1")
        .arg(file);
}

inline QString settingsSharedNotPrivate(const QString &file)
{
    // The counterpart of settingsNotPrivate for a file owned by root: here the group may read,
    // hence 640 in the advice instead of 600.
    return QStringLiteral("Файлът с настройките %1 е на root и съдържа пароли: другите потребители не бива "
                          "да имат достъп до него, а групата му може само да го чете. "
                          "Ограничете достъпа до него: chmod 640 %1")
        .arg(file);
}

inline QString settingsForeignOwner(const QString &file, const QString &owner)
{
    // The file and its owner go in together, so a path that happens to contain "%2" is shown as it
    // is and does not receive the owner's name.
    return QStringLiteral("Файлът с настройките %1 съдържа пароли, а принадлежи на потребителя %2. "
                          "Приема се само файл, който е ваш или на root.")
        .arg(file, owner);
}

inline QString settingsNotRegularFile(const QString &file)
{
    return QStringLiteral("%1 не е обикновен файл (а например папка или канал) и не може да служи "
                          "за файл с настройките.")
        .arg(file);
}

inline QString settingsTooLarge(const QString &file)
{
    // The limit is part of the sentence, not a parameter: if the size accepted by the reader
    // changes, this text has to change with it.
    return QStringLiteral("Файлът с настройките %1 е по-голям от 64 KiB и не се чете.").arg(file);
}

inline QString settingsNotUtf8(const QString &file)
{
    return QStringLiteral("Файлът с настройките %1 не е записан в UTF-8.").arg(file);
}

inline QString settingsDuplicateKey(const QString &file, const QString &key)
{
    // Names the key as well as the file, because the user has to find the repeated line. It speaks
    // only of repeats inside [Connection].
    return QStringLiteral("Във файла с настройките %1 ключът %2 е зададен повече от веднъж в раздел "
                          "[Connection]. Оставете само един ред с него.")
        .arg(file, key);
}

inline QString settingsBadQuoting(const QString &file, const QString &key)
{
    return QStringLiteral("Във файла с настройките %1 стойността на %2 е в кавички, но в тях се допуска "
                          "само \\\" за кавичка и \\\\ за обратна наклонена черта.")
        .arg(file, key);
}

inline QString settingsValueHasLineBreak()
{
    // Names neither the file nor the key; passwordHasLineBreak is the form that says which of the
    // two passwords is meant.
    return QStringLiteral("Паролата не може да съдържа нов ред.");
}

inline QString settingsInOrder(const QString &file)
{
    // Claims both restricted access and the presence of the two keys, so it is true only after
    // both have been established. settingsKeyMissing is the answer when a key is absent.
    return QStringLiteral("Файлът с настройките %1 е наред: достъпът до него е ограничен и в него има "
                          "FirstPassword и FallbackPassword.")
        .arg(file);
}

inline QString settingsKeyMissing(const QString &file, const QString &key)
{
    return QStringLiteral("Във файла с настройките %1 липсва ключът %2 в раздел [Connection].")
        .arg(file, key);
}

// The command line: option descriptions, help and errors.
inline QString programDescription()
{
    // The line break inside separates what the program does from how it behaves without arguments.
    // Both belong to one text, so a change to either behaviour has to be made here too.
    return QStringLiteral("Поправя системната база данни sys.gdb: дава отново правата на admnaccount и "
                          "syscreat върху SELFUPDATES и премахва колоните за вход с домейн от USERS.\n"
                          "Без аргументи пита за файла в диалог за избор.");
}
inline QString optionHelp() { return QStringLiteral("Показва тази помощ."); }
inline QString optionVersion() { return QStringLiteral("Показва версията на програмата."); }
inline QString optionSetPasswords()
{
    return QStringLiteral("Записва първата и резервната парола във файла с настройките (на Windows "
                          "шифровани с DPAPI за потребителя). На терминал пита за всяка два пъти, без да я "
                          "показва; иначе ги чете от стандартния вход, по една на ред.");
}
inline QString optionSystem()
{
    // %ProgramData% reaches the user unchanged: a marker needs a digit after the percent sign, and
    // no arg call is made on this text. The doubled backslashes are shown as single ones.
    return QStringLiteral("С --set-passwords: записва общия файл вместо този на потребителя: "
                          "/etc/xdg/fixup/fixup.conf (само root), на Windows %ProgramData%\\fixup\\fixup.conf, "
                          "шифрован с DPAPI за машината (само администратор).");
}
inline QString optionGroup()
{
    return QStringLiteral("С --system: групата, чиито членове могат да четат общия файл.");
}
inline QString optionGroupValue() { return QStringLiteral("група"); }
inline QString optionCheckSettings()
{
    return QStringLiteral("Казва кой файл с настройки ще бъде използван и дали отговаря на правилата, "
                          "без да показва паролите.");
}
inline QString argumentPath() { return QStringLiteral("път"); }
inline QString argumentPathDescription()
{
    return QStringLiteral("Пътят до sys.gdb: диалогът за избор на файл се пропуска, низът за връзка се "
                          "показва за потвърждение.");
}
inline QString optionCheck()
{
    return QStringLiteral("Проверява всяка посочена база, без да я променя: дали правата и колоните са "
                          "наред или е нужна поправка. Без диалози и без дисплей.");
}
inline QString optionRepair()
{
    return QStringLiteral("Проверява всяка посочена база и поправя онези, които имат нужда. Без диалози "
                          "и без дисплей; безопасно е да се пусне отново за същия списък.");
}
inline QString optionJobs()
{
    // The default of 4 is typed into the sentence, so it has to follow the value the command line
    // really uses. The upper limit is left out here; jobsOutOfRange gets it as a parameter.
    return QStringLiteral("Колко бази да се обработват едновременно (по подразбиране 4; 1 ги обработва "
                          "една след друга).");
}
inline QString optionJobsValue() { return QStringLiteral("брой"); }
inline QString optionTimeout()
{
    // One number serves two waits, for a connection attempt and, with --repair, for a lock held by
    // another connection. The default of 30 is typed here and has to match the one in use.
    return QStringLiteral("Колко секунди да се чака отговор на сървъра при всеки опит за свързване "
                          "(по подразбиране 30). Базата има два опита, по един за всяка парола; сървър, "
                          "който не отговори навреме, не се опитва повече в това пускане. Със --repair "
                          "и толкова най-много се чака заключено от друга връзка.");
}
inline QString optionTimeoutValue() { return QStringLiteral("секунди"); }
inline QString optionKeepDropped()
{
    // Gives the default folder in its two forms, first from XDG_STATE_HOME and then below the home
    // folder. noStateFolder is the message for when neither variable is there, so the two texts
    // must agree.
    return QStringLiteral("Със --repair: папката, в която преди премахването на колоните се записват "
                          "стойностите им, по един файл за база (по подразбиране "
                          "$XDG_STATE_HOME/fixup/dropped или ~/.local/state/fixup/dropped).");
}
inline QString optionKeepDroppedValue() { return QStringLiteral("папка"); }
inline QString optionFrom()
{
    return QStringLiteral("Чете целите от файл, по една на ред (- за стандартния вход); празните редове "
                          "и редовете, започващи с #, се пропускат, а ред с нулев байт отхвърля списъка.");
}
inline QString optionFromValue() { return QStringLiteral("файл"); }
inline QString optionJson()
{
    return QStringLiteral("Извежда по един JSON обект на ред за всяка база, с ключове target, status, "
                          "message и ms.");
}
inline QString argumentTargetsDescription()
{
    // The local address and port at the end are the same prefix that connectionStringForFile puts
    // before a path; changing it there makes this help wrong.
    return QStringLiteral("Със --check или --repair: една или повече бази, всяка като низ за връзка "
                          "(host/port:path, host:path, inet://host:port/path и др., подаден както е "
                          "написан) или като път, който става 127.0.0.1/3050:път.");
}

inline QString helpFooter()
{
    // Begins with a line break to stand apart from the text before it and ends with one, so the
    // caller need not add any. The exit codes are literals: 2 has to stay equal to
    // CommandLine::WrongUsageExitCode, and 0 and 1 to what answerOnTerminal returns.
    return QStringLiteral("\nИзходни кодове: 0 при успех, 1 при грешка, 2 при грешен команден ред, "
                          "3 когато --check намери база за поправка, 130 след Ctrl+C, 143 след SIGTERM, "
                          "129 след SIGHUP.\n"
                          "Паролите се четат само от файла с настройките (вижте --set-passwords).\n"
                          "Подробности: man fixup\n");
}

inline QString versionLine(const QString &program, const QString &version)
{
    // Ends its own line, which is why answerOnTerminal adds no line break after it.
    return QStringLiteral("%1 %2\n").arg(program, version);
}

inline QString unknownOptions(const QStringList &names)
{
    QStringList shown;
    // Puts back the dashes, since the names come without them: "x" becomes "-x" and "foo" becomes
    // "--foo", shown as "-x, --foo". Names that already carry dashes would get them twice.
    for (const QString &name : names)
        shown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    return QStringLiteral("Непозната опция: %1.").arg(shown.join(QStringLiteral(", ")));
}
inline QString notTogether(const QStringList &requests)
{
    // Adds no dashes, unlike unknownOptions, so the requests must arrive as the user types them.
    // Two entries give "A и B"; a third would be joined with another "и", not with a comma.
    return QStringLiteral("%1 не могат да се използват заедно.").arg(requests.join(QStringLiteral(" и ")));
}
inline QString oneDatabaseFileOnly() { return QStringLiteral("Посочете най-много един път до база данни."); }
inline QString emptyDatabaseFile() { return QStringLiteral("Пътят до базата данни е празен."); }
inline QString databaseFileIsFolder(const QString &path)
{
    return QStringLiteral("%1 е папка; посочете файла на базата данни.").arg(path);
}
// The same sentence that notTogether would build from "--check" and "--repair", fixed here because
// the pair is known.
inline QString checkAndRepairTogether() { return QStringLiteral("--check и --repair не могат да се използват заедно."); }
inline QString batchOptionsNeedMode(const QString &option)
{
    // The option is expected with its dashes, as typed, because it opens the sentence unchanged.
    return QStringLiteral("%1 се използва само със --check или --repair.").arg(option);
}
inline QString jobsOutOfRange(int maximum)
{
    // The maximum comes from the caller, so the text cannot drift from the limit that was applied;
    // the lower bound of 1 is fixed. With 8 it ends in "от 1 до 8".
    return QStringLiteral("--jobs иска цяло число от 1 до %1.").arg(maximum);
}
inline QString timeoutOutOfRange(int maximum)
{
    return QStringLiteral("--timeout иска цяло число секунди от 1 до %1.").arg(maximum);
}
inline QString keepDroppedNeedsRepair() { return QStringLiteral("--keep-dropped се използва само със --repair."); }
inline QString keepDroppedEmpty() { return QStringLiteral("--keep-dropped иска папка."); }
inline QString noTargets() { return QStringLiteral("Не е посочена нито една база данни."); }
inline QString emptyTarget() { return QStringLiteral("Празна цел в командния ред."); }
inline QString targetListUnreadable(const QString &file)
{
    return QStringLiteral("Списъкът с бази %1 не може да бъде прочетен.").arg(file);
}
// The client would read the name only up to the NUL, another file than the line shows.
inline QString targetListNulByte(const QString &file, int line)
{
    // Markers are filled by number, not by place: the file takes %1 although the line number, %2,
    // comes first in the sentence. The line counts from 1, as targetsFromText reports it.
    return QStringLiteral("Ред %2 на списъка с бази %1 съдържа нулев байт (NUL); списъкът не е използван.")
        .arg(file)
        .arg(line);
}
// A character of the connection string that the client would send as another one, so that the
// server would look for another file; charset is the system's ("Windows-1251", "UTF-8").
inline QString connectionStringNotCarried(const QString &connectionString, const QString &character,
                                          const QString &charset)
{
    // Shows the whole string together with the one character at fault, since a single letter is
    // hard to find in a long path. All three values go in at once, because a path may itself
    // contain a percent sign and a digit.
    return QStringLiteral("Връзката „%1“ съдържа знака %2, който кодовата таблица на системата (%3) не може да "
                          "предаде: сървърът би търсил друг файл. Изберете път без този знак (преименувайте "
                          "папката или файла).")
        .arg(connectionString, character, charset);
}
inline QString systemNeedsSetPasswords() { return QStringLiteral("--system се използва само със --set-passwords."); }
// The requirements form a chain: --group needs --system, which in turn needs --set-passwords. This
// text names both, so that the user does not meet the second error after curing the first.
inline QString groupNeedsSystem() { return QStringLiteral("--group се използва само със --set-passwords --system."); }
// Worded to fit an empty group name and a repeated option alike.
inline QString groupOnce() { return QStringLiteral("--group иска име на група, дадено веднъж."); }
inline QString seeHelp(const QString &program)
{
    return QStringLiteral("Вижте %1 --help.").arg(program);
}

// --set-passwords and --check-settings.
inline QString askFirstPassword() { return QStringLiteral("Първа парола: "); }
// The prompts end in a colon and a space without a line break, so that the answer is typed on the
// same line.
inline QString askFirstPasswordAgain() { return QStringLiteral("Първа парола (още веднъж): "); }
inline QString askFallbackPassword() { return QStringLiteral("Резервна парола: "); }
inline QString askFallbackPasswordAgain() { return QStringLiteral("Резервна парола (още веднъж): "); }
inline QString passwordsDiffer()
{
    return QStringLiteral("Двете въвеждания на паролата се различават.");
}
inline QString passwordInputEnded()
{
    // For input that stops before the second password; passwordInputTooManyLines is for the
    // opposite case, something after the second line. Together they demand exactly two lines, the
    // first password before the fallback one.
    return QStringLiteral("Очакват се две пароли, по една на ред: първата и резервната.");
}
inline QString passwordInputTooManyLines()
{
    return QStringLiteral("Очакват се точно два реда: първата и резервната парола.");
}
inline QString passwordInputTooLong() { return QStringLiteral("Входът е твърде дълъг за две пароли."); }
inline QString passwordInputNotUtf8() { return QStringLiteral("Паролите не са в UTF-8."); }
inline QString passwordInputUnreadable() { return QStringLiteral("Паролите не могат да бъдат прочетени."); }

inline QString passwordName(const QString &key)
{
    // Any key other than "FirstPassword" is named as the fallback password, so callers may pass
    // only the two password keys. A misspelt key would blame the wrong password without any sign
    // of it.
    return key == QLatin1String("FirstPassword") ? QStringLiteral("Първата парола (FirstPassword)")
                                                 : QStringLiteral("Резервната парола (FallbackPassword)");
}
// Like the two messages after it, this takes the key and not the password, so the secret cannot
// reach the terminal through the text.
inline QString passwordEmpty(const QString &key)
{
    return QStringLiteral("%1 е празна.").arg(passwordName(key));
}
inline QString passwordNotWin1251(const QString &key)
{
    return QStringLiteral("%1 съдържа знак, който кодовата таблица WIN1251 на връзката не може да предаде.")
        .arg(passwordName(key));
}
inline QString passwordHasLineBreak(const QString &key)
{
    return QStringLiteral("%1 съдържа знак за нов ред.").arg(passwordName(key));
}

inline QString systemSettingsNeedRoot()
{
    return QStringLiteral("Общият файл с настройки трябва да е на root: пуснете fixup --set-passwords --system "
                          "като root.");
}
inline QString noSystemSettingsFolder()
{
    return QStringLiteral("Не е известна папка за общите настройки (XDG_CONFIG_DIRS).");
}
inline QString unknownGroup(const QString &group)
{
    return QStringLiteral("Няма група %1.").arg(group);
}
inline QString settingsNoRights(const QString &file)
{
    return QStringLiteral("Нямате право да запишете %1.").arg(file);
}
inline QString settingsNotWritten(const QString &file, const QString &reason)
{
    // The reason is followed by a full stop from the sentence itself, so it should come without
    // one.
    return QStringLiteral("%1 не може да бъде записан: %2.").arg(file, reason);
}
// A full sentence of its own, because answerOnTerminal prints it after the message of a
// SettingsError, on the same line.
inline QString nothingWritten() { return QStringLiteral("Нищо не е записано."); }
inline QString settingsFileHeader()
{
    return QStringLiteral("Записан от fixup --set-passwords. Пароли: пазете го само за себе си.");
}
inline QString passwordsWritten(const QString &file)
{
    return QStringLiteral("Паролите са записани в %1.").arg(file);
}

inline QString checkSettingsFile(const QString &file)
{
    // An empty path means that no settings file was found, shown as "няма" so that the line does
    // not end after the colon.
    return QStringLiteral("Файл с настройки: %1").arg(file.isEmpty() ? QStringLiteral("няма") : file);
}
inline QString checkFileRulesPassed()
{
    // One row stands for five checks, kind, owner, access, size and syntax, so it may be shown
    // only when all five have passed.
    return QStringLiteral("Вид, собственик, права, размер и запис на файла: наред.");
}
inline QString checkPasswordPassed(const QString &key)
{
    return QStringLiteral("%1: зададена и може да бъде изпратена в WIN1251.").arg(passwordName(key));
}
inline QString checkRow(bool passed, const QString &text)
{
    // The spaces after the shorter tag make both prefixes 11 characters long, so that the texts of
    // the rows begin in the same column. A change to either word needs new padding.
    return (passed ? QStringLiteral("  [наред]  ") : QStringLiteral("  [грешка] ")) + text;
}
inline QString checkVerdict(bool passed)
{
    return passed ? QStringLiteral("Настройките са наред.") : QStringLiteral("Настройките не са наред.");
}

// --check and --repair: one line per database, the progress line and the summary.
inline QString verdictUpToDate() { return QStringLiteral("актуална"); }
inline QString verdictNeedsRepair() { return QStringLiteral("нуждае се от поправка"); }
inline QString verdictRepaired() { return QStringLiteral("поправена"); }
inline QString verdictError() { return QStringLiteral("грешка"); }
inline QString targetLine(const QString &target, const QString &verdict, const QString &reason)
{
    // Without a reason the dash is left out as well. The values go in together: with chained calls
    // a target such as "h:/a%2.gdb" would have its own %2 replaced by the verdict.
    return reason.isEmpty() ? QStringLiteral("%1: %2").arg(target, verdict)
                            : QStringLiteral("%1: %2 — %3").arg(target, verdict, reason);
}

// before: what was missing before a repair, rather than what is missing now.
inline QString privilegesMissing(const QString &user, const QStringList &privileges, bool all, bool before)
{
    const QString verb = before ? QStringLiteral("липсваха") : QStringLiteral("липсват");
    // When all is set, the list of privileges is ignored and may be empty. Otherwise user X with
    // SELECT and UPDATE gives "на X липсват SELECT, UPDATE", or "липсваха" when before is set. If
    // all is false, the list should hold something, or the phrase ends after the verb.
    return all ? QStringLiteral("на %1 %2 всички").arg(user, verb)
               : QStringLiteral("на %1 %2 %3").arg(user, verb, privileges.join(QStringLiteral(", ")));
}
inline QString willGrantAgain(const QStringList &missing)
{
    // The entries are separated by semicolons because each one, as built by privilegesMissing, can
    // contain commas: "на X липсват SELECT, UPDATE; на Y липсват всички".
    return QStringLiteral("ще даде отново правата върху SELFUPDATES с право на предаване (%1)")
        .arg(missing.join(QStringLiteral("; ")));
}
inline QString grantedAgain(const QStringList &missing)
{
    // Speaks of a repair that is done, so the entries fit when they were built with before set, in
    // the past tense.
    return QStringLiteral("правата върху SELFUPDATES са дадени отново с право на предаване (%1)")
        .arg(missing.join(QStringLiteral("; ")));
}
// "A, B и C"
inline QString namesListed(const QStringList &names)
{
    // Covers the empty list, which gives an empty string, and a single name, which is returned
    // alone. It also protects the line below, where last() needs an element.
    if (names.size() < 2)
        return names.join(QString());
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ") + names.last();
}
inline QString willDropColumns(const QStringList &columns, const QString &marker)
{
    // The marker is what SELFUPDATES lacks, given in brackets as the ground for the drop; the
    // columns themselves belong to USERS.
    return QStringLiteral("ще премахне колоните %1 от USERS (в SELFUPDATES няма %2)").arg(namesListed(columns), marker);
}
inline QString columnsDropped(const QStringList &columns)
{
    return QStringLiteral("колоните %1 са премахнати от USERS").arg(namesListed(columns));
}
inline QString columnsPartlyLeft(const QString &marker, const QStringList &columns, const QStringList &left)
{
    // columns is the full set and left the part still present. The part is joined with plain
    // commas, the full set with namesListed.
    return QStringLiteral("в SELFUPDATES няма %1, а от колоните %2 в USERS са останали само %3: поправката би се "
                          "провалила при премахването им")
        .arg(marker, namesListed(columns), left.join(QStringLiteral(", ")));
}

inline QString elapsed(qint64 ms)
{
    // Whole seconds, rounded down: 125999 ms is 125 s and gives "2:05", and anything under a
    // second is "0:00". Minutes are not carried into hours, so an hour reads "60:00". The seconds
    // are padded to two digits.
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
inline QString progressLine(int done, int total, int errors, qint64 ms)
{
    // The arguments follow the order of the markers: 3 done of 10 with 1 error after 65000 ms
    // reads "3 от 10 готови, грешки: 1, 1:05".
    return QStringLiteral("%1 от %2 готови, грешки: %3, %4").arg(done).arg(total).arg(errors).arg(elapsed(ms));
}
inline QString summaryLine(int total, int upToDate, int needsRepair, int repaired, int errors, qint64 ms)
{
    // Repaired and needing repair appear only when not zero, since a check and a repair each have
    // use for one of them; up to date and errors are shown even at zero. For 5 databases with 1
    // repaired, 3 up to date and 1 error after 65000 ms: "Бази: 5 (поправени: 1, актуални: 3, с
    // грешка: 1) за 1:05." The total is taken as given, not added up here.
    QStringList counts;
    if (repaired)
        counts << QStringLiteral("поправени: %1").arg(repaired);
    if (needsRepair)
        counts << QStringLiteral("за поправка: %1").arg(needsRepair);
    counts << QStringLiteral("актуални: %1").arg(upToDate);
    counts << QStringLiteral("с грешка: %1").arg(errors);
    return QStringLiteral("Бази: %1 (%2) за %3.").arg(total).arg(counts.join(QStringLiteral(", ")), elapsed(ms));
}
inline QString notStarted(int count)
{
    return QStringLiteral("Прекъснато: %1 бази не бяха започнати.").arg(count);
}
inline QString interrupting()
{
    // Describes two stages: the first signal stops new databases from starting and lets the
    // running ones finish, the second stops those too. The wording promises that work up to the
    // last commit remains, so it depends on how the repair commits.
    return QStringLiteral("Прекъсване: нови бази не се започват, започнатите се довършват. Още едно Ctrl+C "
                          "(или още един сигнал) ги спира веднага и сървърът отменя незавършеното след "
                          "последната точка на запис.");
}

// A repair that failed because another run repaired the same database meanwhile.
inline QString repairedMeanwhile()
{
    return QStringLiteral("поправена междувременно от друго пускане (поправката тук не успя, проверката след "
                          "нея я намери актуална)");
}

// The values of the dropped columns, kept before the drop.
inline QString droppedValuesKept(const QString &file)
{
    return QStringLiteral("премахнатите стойности са запазени в %1").arg(file);
}
inline QString droppedValuesNotKept(const QString &file, const QString &reason)
{
    // Says that the columns were not dropped, so it is true only if saving the values comes before
    // the drop and a failure there prevents it.
    return QStringLiteral("стойностите на колоните не могат да бъдат запазени в %1 (%2), затова колоните не са "
                          "премахнати")
        .arg(file, reason);
}
inline QString noStateFolder()
{
    return QStringLiteral("не е известна папка за състоянието (няма нито XDG_STATE_HOME, нито HOME)");
}

} // namespace fixup::texts
