// The input query at work: a masked field, and a key-press handler that turns
// Latin letters to upper case and refuses digits. Prints what was confirmed.
#include <MessDlgs/MessDlgs.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    QString code = QStringLiteral("abc");
    const MessDlgs::TKeyPressEvent upperNoDigits = [](QObject *, QChar &key) {
        if (key.isDigit())
            key = QChar();
        else
            key = key.toUpper();
    };
    if (MessDlgs::InputQueryEx(QStringLiteral("Код"), QStringLiteral("Въведете кода на отдела:"), code,
                               MessDlgs::Bulgarian, upperNoDigits))
        std::printf("code: %s\n", qPrintable(code));

    QString pin;
    if (MessDlgs::InputQueryEx(QStringLiteral("PIN"), QStringLiteral("Enter your PIN:"), pin,
                               /*English*/ 0, {}, QLatin1Char('*')))
        std::printf("PIN of %lld characters\n", static_cast<long long>(pin.size()));
    return 0;
}
