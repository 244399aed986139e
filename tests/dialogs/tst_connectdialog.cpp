/*
 * Drives a ConnectDialog through its public setters and getters, its child widgets found by type,
 * text or object name, and simulated keys and clicks, then compares what it shows and returns. The
 * helpers in the unnamed namespace look up radio buttons, line edits, labels and offered kinds,
 * and the test slots share them. Table-driven tests come in pairs: a slot ending in _data fills
 * the rows, and the slot of the same name runs once for each. Every test builds its own dialogs,
 * so no dialog state passes from one test to the next. Checks on visibility, focus or geometry
 * need the dialog shown and exposed first, because an unshown widget reports itself as not
 * visible.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValidator>

#include "dialogs/connectdialog.h"

namespace {

// Finds a radio button by its exact caption, case and any mnemonic ampersand included. Returns
// null if none matches, and freshDialog dereferences the result at once, so a caption changed in
// the dialog has to be changed in these tests too.
QRadioButton *radio(ConnectDialog &dialog, const char *text)
{
    for (QRadioButton *button : dialog.findChildren<QRadioButton *>()) {
        if (button->text() == QLatin1String(text))
            return button;
    }
    return nullptr;
}

// The line edits on show from top to bottom; the dialog must be shown.
QList<QLineEdit *> edits(ConnectDialog &dialog)
{
    QList<QLineEdit *> found;
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
        if (edit->isVisible())
            found << edit;
    }
    // Child order follows construction, not layout, so the fields are sorted by their height on
    // the window. Mapping to the window is needed because y() alone is relative to each field's
    // own parent, and the fields may sit in different containers such as the proxy group box.
    std::sort(found.begin(), found.end(), [](QLineEdit *a, QLineEdit *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return found;
}

// Recognises the port field by its validator, so it needs no object name and works on a dialog
// that is not shown. It returns the first match: a second line edit given a validator could make
// the port tests pick the wrong field.
QLineEdit *portEdit(ConnectDialog &dialog)
{
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
        if (edit->validator())
            return edit;
    }
    return nullptr;
}

// This is the field behind password() and setPassword(). The password of a calendar address or
// CalDAV server has a field of its own, sourcePasswordEdit.
QLineEdit *passwordEdit(ConnectDialog &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("passwordEdit"));
}

// Collects the texts of the labels on show. Hidden ones, such as the status label before any
// message, are left out, which is why the dialog must be shown first.
QStringList visibleLabels(ConnectDialog &dialog)
{
    QStringList labels;
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->isVisible())
            labels << label->text();
    }
    // Sorting makes the result independent of the order in which the dialog creates its labels. An
    // ampersand sorts before letters, so "&Connect:" comes ahead of "Address:" in an expected
    // list.
    labels.sort();
    return labels;
}

// Reads the kind ids stored as item data, the same strings setKind() takes and kind() returns,
// rather than the captions a user sees. They come in the box's order, which kinds() checks as
// well.
QStringList offeredKinds(ConnectDialog &dialog)
{
    const QComboBox *box = dialog.findChild<QComboBox *>(QStringLiteral("kindBox"));
    QStringList kinds;
    for (int i = 0; i < box->count(); ++i)
        kinds << box->itemData(i).toString();
    return kinds;
}

} // namespace

// Qt Test calls the private slots in the order declared here. A slot ending in _data is not a test
// itself; it is matched to its test by name alone, so the two must be renamed together.
class TestConnectDialog : public QObject
{
    Q_OBJECT

private slots:
    void freshDialog();
    void proxyTypeSetter_data();
    void proxyTypeSetter();
    void portField_data();
    void portField();
    void portRoundTrip_data();
    void portRoundTrip();
    void passwordIsMasked();
    void requiredFields_data();
    void requiredFields();
    void addressWithoutSchemeIsSuggestedAsHttps_data();
    void addressWithoutSchemeIsSuggestedAsHttps();
    void cancelRejects();
    void kinds_data();
    void kinds();
    void sourceFieldsRoundTrip();
    void oneSizeAndOwnFieldsPerKind();
    void browseFillsTheAddress();
    void fitsTheScreen_data();
    void fitsTheScreen();
};

void TestConnectDialog::freshDialog()
{
    // Declared before the dialog so that it is destroyed after it. The other way round, the parent
    // would delete its child, a dialog that lives on the stack.
    QWidget parent;
    ConnectDialog dialog(&parent);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // A new user starts with the calendar address, under a title that leans
    // towards no provider.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Connect a calendar"));
    QCOMPARE(dialog.kind(), QStringLiteral("ical"));
    QCOMPARE(QApplication::focusWidget(),
             dialog.findChild<QLineEdit *>(QStringLiteral("addressEdit")));
    QCOMPARE(dialog.parentWidget(), &parent);
    // The ids are 1 for SOCKS 5, 2 for no proxy and 3 for HTTP, as the rows of
    // proxyTypeSetter_data spell out.
    QCOMPARE(dialog.proxyType(), 2);
    QVERIFY(radio(dialog, "No Proxy")->isChecked());
    QVERIFY(!radio(dialog, "Socks5 Proxy")->isChecked());
    QVERIFY(!radio(dialog, "Http Proxy")->isChecked());
    QCOMPARE(dialog.username(), QString());
    QCOMPARE(dialog.password(), QString());
    QCOMPARE(dialog.proxyAddress(), QString());
    QCOMPARE(dialog.proxyPort(), quint16(0));
    QVERIFY(!dialog.isRemembered());
    QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("rememberBox"))->text(),
             QStringLiteral("Remember me"));
    QCOMPARE(dialog.kind(), QStringLiteral("ical"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    // At least 250, and never less than its fields need.
    QVERIFY(dialog.minimumWidth() >= 250);
    QVERIFY(dialog.width() >= 250);

    // The list is in sorted order, not in the order on the form. It also proves that no status
    // message shows at the start, since a visible status label would add an entry.
    QCOMPARE(visibleLabels(dialog),
             (QStringList{QStringLiteral("&Address or file:"), QStringLiteral("&Connect:"),
                          QStringLiteral("Address:"), QStringLiteral("Password:"),
                          QStringLiteral("Port:"), QStringLiteral("Username:")}));
    // The calendar address takes the keys first.
    QCOMPARE(QApplication::focusWidget(), edits(dialog).constFirst());
    QCOMPARE(dialog.findChild<QGroupBox *>()->title(), QStringLiteral("Proxy settings"));
    QCOMPARE(dialog.findChild<QDialogButtonBox *>()->standardButtons(),
             QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // The five fields from the top are calendar address, user name, password, proxy address and
    // port. The user name and password here belong to the calendar address, so they are read back
    // through sourceUsername() and sourcePassword(), not username() and password().
    QList<QLineEdit *> fields = edits(dialog);
    QCOMPARE(fields.size(), 5);
    QCOMPARE(fields.at(4), portEdit(dialog));
    const QList<QPair<QLineEdit *, QString>> labelled = {
        {fields.at(0), QStringLiteral("https://cal.example/a.ics")},
        {fields.at(1), QStringLiteral("jane")},
        {fields.at(2), QStringLiteral("pw")},
        {fields.at(3), QStringLiteral("proxy.local")},
    };
    // Real key events are sent instead of calling setText(), so this also proves that each field
    // accepts typing and that the getters read the widgets.
    for (const auto &field : labelled)
        QTest::keyClicks(field.first, field.second);
    QCOMPARE(dialog.address(), QStringLiteral("https://cal.example/a.ics"));
    QCOMPARE(dialog.sourceUsername(), QStringLiteral("jane"));
    QCOMPARE(dialog.sourcePassword(), QStringLiteral("pw"));
    QCOMPARE(dialog.proxyAddress(), QStringLiteral("proxy.local"));
}

void TestConnectDialog::proxyTypeSetter_data()
{
    // "type" is the id handed to the setter and "checked" the id expected back. They differ only
    // for ids the dialog does not know: 0 and 4 both give 2.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("button");

    QTest::newRow("SOCKS 5") << 1 << 1 << QStringLiteral("Socks5 Proxy");
    QTest::newRow("HTTP") << 3 << 3 << QStringLiteral("Http Proxy");
    QTest::newRow("no proxy") << 2 << 2 << QStringLiteral("No Proxy");
    QTest::newRow("unknown id 0 keeps the default") << 0 << 2 << QStringLiteral("No Proxy");
    QTest::newRow("unknown id 4 keeps the default") << 4 << 2 << QStringLiteral("No Proxy");
}

void TestConnectDialog::proxyTypeSetter()
{
    QFETCH(int, type);
    QFETCH(int, checked);
    QFETCH(QString, button);

    ConnectDialog dialog(nullptr);
    dialog.setProxyType(type);
    QCOMPARE(dialog.proxyType(), checked);
    // Looks at every radio button, not just the expected one, so a second button left checked
    // would fail the row too.
    for (QRadioButton *radioButton : dialog.findChildren<QRadioButton *>())
        QCOMPARE(radioButton->isChecked(), radioButton->text() == button);
}

void TestConnectDialog::portField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<quint16>("port");

    // Keys are judged one at a time. In "8a0" the letter is dropped and the rest gives 80; in
    // "655359" the first five digits stand and the 9 is refused, as it would pass 65535; in "-1"
    // only the 1 gets in.
    QTest::newRow("in range") << QStringLiteral("8080") << QStringLiteral("8080") << quint16(8080);
    QTest::newRow("top") << QStringLiteral("65535") << QStringLiteral("65535") << quint16(65535);
    QTest::newRow("letters refused")
        << QStringLiteral("8a0") << QStringLiteral("80") << quint16(80);
    QTest::newRow("above the top refused")
        << QStringLiteral("655359") << QStringLiteral("65535") << quint16(65535);
    QTest::newRow("minus refused") << QStringLiteral("-1") << QStringLiteral("1") << quint16(1);
    QTest::newRow("empty") << QString() << QString() << quint16(0);
}

void TestConnectDialog::portField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(quint16, port);

    ConnectDialog dialog(nullptr);
    // Starting from 1 gives the empty row its meaning: the port must fall back to 0 once the field
    // is cleared, not keep the number set before.
    dialog.setProxyPort(1);
    QLineEdit *port_ = portEdit(dialog);
    QVERIFY(port_);
    port_->clear();
    // Typing is essential here, because a line edit's validator filters keyboard input but does
    // not stop setText().
    QTest::keyClicks(port_, typed);
    QCOMPARE(port_->text(), shown);
    QCOMPARE(dialog.proxyPort(), port);
}

void TestConnectDialog::portRoundTrip_data()
{
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QString>("shown");

    // A port of 0 is written out as "0", although an empty field reads back as 0 too, as portField
    // checks.
    QTest::newRow("zero shows 0") << quint16(0) << QStringLiteral("0");
    QTest::newRow("443") << quint16(443) << QStringLiteral("443");
    QTest::newRow("top") << quint16(65535) << QStringLiteral("65535");
}

void TestConnectDialog::portRoundTrip()
{
    QFETCH(quint16, port);
    QFETCH(QString, shown);

    ConnectDialog dialog(nullptr);
    dialog.setProxyPort(port);
    QCOMPARE(portEdit(dialog)->text(), shown);
    QCOMPARE(dialog.proxyPort(), port);
}

void TestConnectDialog::passwordIsMasked()
{
    ConnectDialog dialog(nullptr);
    dialog.setPassword(QStringLiteral("s3cret&"));
    QLineEdit *edit = passwordEdit(dialog);
    QVERIFY(edit);
    // The ampersand must come through as an ordinary character, not be taken for a mnemonic or
    // doubled.
    QCOMPARE(edit->text(), QStringLiteral("s3cret&"));
    QVERIFY(!edit->displayText().contains(QLatin1String("s3cret")));
    // "s3cret&" has seven characters and the mask shows one sign for each. displayText() is what
    // is painted, while text() still holds the real password.
    QCOMPARE(edit->displayText().size(), 7);
    QCOMPARE(dialog.password(), QStringLiteral("s3cret&"));
}

void TestConnectDialog::requiredFields_data()
{
    // "filled" names the line edits that receive text, and "problem" is the exact message
    // expected. An empty problem means that OK must accept the dialog.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<QString>("problem");

    const QString none;
    // With both fields missing, the user name is the one reported, so this row also fixes the
    // order in which the fields are checked.
    QTest::newRow("classic, nothing typed")
        << QStringLiteral("google") << QStringList()
        << QStringLiteral("Enter the user name of the Google account.");
    QTest::newRow("classic, no password")
        << QStringLiteral("google") << QStringList{QStringLiteral("usernameEdit")}
        << QStringLiteral("Enter the password of the Google account.");
    QTest::newRow("classic, blank user name")
        << QStringLiteral("google") << QStringList{QStringLiteral("passwordEdit")}
        << QStringLiteral("Enter the user name of the Google account.");
    QTest::newRow("classic, both")
        << QStringLiteral("google")
        << QStringList{QStringLiteral("usernameEdit"), QStringLiteral("passwordEdit")} << none;
    QTest::newRow("address, none")
        << QStringLiteral("ical") << QStringList()
        << QStringLiteral("Enter the calendar's address, or choose a file with Browse…");
    // A calendar address seldom needs an account.
    QTest::newRow("address alone")
        << QStringLiteral("ical") << QStringList{QStringLiteral("addressEdit")} << none;
    QTest::newRow("CalDAV without a user")
        << QStringLiteral("caldav") << QStringList{QStringLiteral("addressEdit")}
        << QStringLiteral("Enter your user name on the CalDAV server.");
}

// OK sends nothing while a field the kind needs is empty: a message below the
// form says which, the field gets the focus and the dialog stays open.
void TestConnectDialog::requiredFields()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, filled);
    QFETCH(QString, problem);

    ConnectDialog dialog(nullptr);
    dialog.offerCalDav();
    dialog.setKind(kind);
    dialog.setProxyType(3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Two spaces must count as empty. This comes before the loop so that rows listing usernameEdit
    // overwrite the blanks with "x", while in "classic, blank user name" they stay and bring up
    // the message.
    dialog.findChild<QLineEdit *>(QStringLiteral("usernameEdit"))->setText(QStringLiteral("  "));
    for (const QString &name : std::as_const(filled))
        dialog.findChild<QLineEdit *>(name)->setText(QStringLiteral("x"));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);

    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    if (problem.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.isHidden());
        // Accepting must leave the proxy choice as it was set; 3 is used because it differs from
        // the default of 2.
        QCOMPARE(dialog.proxyType(), 3);
        return;
    }
    // Visibility carries the weight here: a dialog's result starts at 0, which equals Rejected, so
    // the result alone could not tell a refused OK from a dialog still untouched.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), problem);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("statusIcon"))->isVisible());
    // Comparing with the filled fields avoids naming the expected one for each row. With only
    // usernameEdit filled, for instance, the focus must not rest there.
    QVERIFY(!filled.contains(QApplication::focusWidget()->objectName()));
    // The message goes once the kind changes.
    dialog.setKind(kind == QLatin1String("google") ? QStringLiteral("ical")
                                                   : QStringLiteral("google"));
    // The switch above goes to ical from google and to google from any other kind, so the kind
    // really changes in every row.
    QVERIFY(!status->isVisible());
}

void TestConnectDialog::addressWithoutSchemeIsSuggestedAsHttps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("suggested");

    const QString none;
    // Plain literals can be streamed into a QString column because Qt Test converts them. An empty
    // "suggested" means the text must be accepted unchanged at the first OK.
    QTest::newRow("address and port") << "127.0.0.1:18450/team.ics"
                                      << "https://127.0.0.1:18450/team.ics";
    QTest::newRow("host and path") << "cal.example.org/team.ics"
                                   << "https://cal.example.org/team.ics";
    QTest::newRow("localhost and port") << "localhost:8080"
                                        << "https://localhost:8080";
    QTest::newRow("a file's name") << "team.ics" << none;
    QTest::newRow("a path in a folder") << "calendars/team.ics" << none;
    QTest::newRow("an absolute path") << "/srv/cal.example.org/team.ics" << none;
    // It has the same shape as "cal.example.org/team.ics" above, which does get a suggestion. The
    // difference is that the test creates this file, so an existing file wins over the guess that
    // a host was typed.
    QTest::newRow("a file that is there") << "there.example.org/team.ics" << none;
    QTest::newRow("with a scheme") << "https://cal.example.org/team.ics" << none;
}

// A calendar address typed without https:// is not taken for a file name:
// the dialog puts https:// in front and says so; OK again takes it.
void TestConnectDialog::addressWithoutSchemeIsSuggestedAsHttps()
{
    QFETCH(QString, typed);
    QFETCH(QString, suggested);

    // The path is relative to the working directory, just like the typed text, so both lead to the
    // same file. mkpath() succeeds if the folder exists already, which matters because this runs
    // again for every row.
    QDir::current().mkpath(QStringLiteral("there.example.org"));
    QFile there(QStringLiteral("there.example.org/team.ics"));
    QVERIFY(there.open(QIODevice::WriteOnly));
    there.close();
    ConnectDialog dialog(nullptr);
    dialog.setKind(QStringLiteral("ical"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setAddress(typed);
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    if (suggested.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.address(), typed);
        return;
    }
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.address(), suggested);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("statusLabel"))
                ->text()
                .contains(QLatin1String("https://")));
    // The field now holds the address with its scheme, so the same button accepts it and the text
    // must not change a second time.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.address(), suggested);
}

void TestConnectDialog::cancelRejects()
{
    ConnectDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The result is set to Accepted first because a new dialog already reports Rejected; without
    // this the check below would pass even if Escape did nothing to the result.
    dialog.setResult(QDialog::Accepted);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.isHidden());
}

void TestConnectDialog::kinds_data()
{
    // An empty "addressLabel" marks the kind that has no calendar address, and kinds() stops early
    // for it. In the last two rows setKind() gets an id that is not on offer, and the dialog must
    // stay on ical.
    QTest::addColumn<bool>("calDavOffered");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("addressLabel");
    QTest::addColumn<bool>("browse");

    QTest::newRow("iCal") << false << QStringLiteral("ical") << QStringLiteral("&Address or file:")
                          << true;
    QTest::newRow("CalDAV") << true << QStringLiteral("caldav")
                            << QStringLiteral("&Server address:") << false;
    QTest::newRow("classic") << true << QStringLiteral("google") << QString() << false;
    QTest::newRow("CalDAV not offered keeps the address")
        << false << QStringLiteral("caldav") << QStringLiteral("&Address or file:") << true;
    QTest::newRow("unknown kind keeps the address")
        << true << QStringLiteral("outlook") << QStringLiteral("&Address or file:") << true;
}

void TestConnectDialog::kinds()
{
    QFETCH(bool, calDavOffered);
    QFETCH(QString, kind);
    QFETCH(QString, addressLabel);
    QFETCH(bool, browse);

    ConnectDialog dialog(nullptr);
    if (calDavOffered)
        dialog.offerCalDav();
    // CalDAV goes between the other two kinds instead of at the end, and is absent until
    // offerCalDav() is called.
    QCOMPARE(offeredKinds(dialog),
             calDavOffered ? (QStringList{QStringLiteral("ical"), QStringLiteral("caldav"),
                                          QStringLiteral("google")})
                           : (QStringList{QStringLiteral("ical"), QStringLiteral("google")}));
    dialog.setKind(kind);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Connect a calendar"));
    auto *address = dialog.findChild<QLineEdit *>(QStringLiteral("addressEdit"));
    if (addressLabel.isEmpty()) {
        QCOMPARE(dialog.kind(), QStringLiteral("google"));
        QVERIFY(!address->isVisible());
        return;
    }
    // Works out the kind expected for each row: "caldav" without the offer gives "ical", "outlook"
    // gives "ical", and an offered kind gives itself.
    QCOMPARE(dialog.kind(),
             kind == QLatin1String("caldav") && !calDavOffered
                 ? QStringLiteral("ical")
                 : (kind == QLatin1String("outlook") ? QStringLiteral("ical") : kind));
    QVERIFY(visibleLabels(dialog).contains(addressLabel));
    // The Google account's user name must be hidden here; the user name field on show is the one
    // belonging to the address.
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("usernameEdit"))->isVisible());
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("browseButton"))->isVisible(), browse);
    QCOMPARE(QApplication::focusWidget(), address);
    // Address, user name, password, then the proxy's address and port; the
    // proxy stays whatever the kind.
    QCOMPARE(edits(dialog).size(), 5);
    auto *timed = dialog.findChild<QCheckBox *>(QStringLiteral("timedEventsBox"));
    QVERIFY(timed->isVisible());
    QVERIFY(!timed->isChecked());
}

void TestConnectDialog::sourceFieldsRoundTrip()
{
    // The dialog is never shown, so this also proves that the setters and getters work before it
    // opens.
    ConnectDialog dialog(nullptr);
    dialog.setUsername(QStringLiteral("classic"));
    dialog.setAddress(QStringLiteral("webcal://calendar.example/a.ics"));
    dialog.setSourceUsername(QStringLiteral("joe"));
    dialog.setSourcePassword(QStringLiteral("pw"));
    dialog.setSourceRemembered(true);
    dialog.setTimedEvents(true);
    dialog.setKind(QStringLiteral("ical"));
    QCOMPARE(dialog.address(), QStringLiteral("webcal://calendar.example/a.ics"));
    QCOMPARE(dialog.sourceUsername(), QStringLiteral("joe"));
    QCOMPARE(dialog.sourcePassword(), QStringLiteral("pw"));
    QVERIFY(dialog.isSourceRemembered());
    QVERIFY(dialog.timedEvents());
    // The two accounts are kept apart.
    QCOMPARE(dialog.username(), QStringLiteral("classic"));
    // Only the source account was set to be remembered, so this flag must still be off: the two
    // accounts have separate flags as well as separate names.
    QVERIFY(!dialog.isRemembered());
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("sourcePasswordEdit"))->echoMode(),
             QLineEdit::Password);
}

// One size for every kind and every opening, so the dialog does not jump
// under the pointer; the CalDAV server and the calendar address each keep
// what was typed for them.
void TestConnectDialog::oneSizeAndOwnFieldsPerKind()
{
    // A default QSize is invalid, which marks that nothing has been measured yet. The first dialog
    // sets the reference, and all later openings and switches are compared with it.
    QSize size;
    for (const QString &first :
         {QStringLiteral("ical"), QStringLiteral("caldav"), QStringLiteral("google")}) {
        ConnectDialog dialog(nullptr);
        dialog.offerCalDav();
        dialog.setKind(first);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (!size.isValid())
            size = dialog.size();
        QCOMPARE(dialog.size(), size);
        for (const QString &kind : offeredKinds(dialog)) {
            dialog.setKind(kind);
            // Layout changes are delivered as posted events, so a resize caused by the switch
            // would not show in size() until they are processed.
            QCoreApplication::processEvents();
            QCOMPARE(dialog.size(), size);
        }
    }

    ConnectDialog dialog(nullptr);
    dialog.offerCalDav();
    dialog.setKind(QStringLiteral("ical"));
    dialog.setAddress(QStringLiteral("/home/ann/holidays.ics"));
    dialog.setSourceUsername(QStringLiteral("ann"));
    // Going through google on the way also checks that the ical entries survive a kind that does
    // not show them.
    dialog.setKind(QStringLiteral("google"));
    dialog.setKind(QStringLiteral("caldav"));
    QCOMPARE(dialog.address(), QString());
    QCOMPARE(dialog.sourceUsername(), QString());
    dialog.setAddress(QStringLiteral("https://dav.example"));
    dialog.setKind(QStringLiteral("ical"));
    QCOMPARE(dialog.address(), QStringLiteral("/home/ann/holidays.ics"));
    QCOMPARE(dialog.sourceUsername(), QStringLiteral("ann"));
    dialog.setKind(QStringLiteral("caldav"));
    QCOMPARE(dialog.address(), QStringLiteral("https://dav.example"));
}

void TestConnectDialog::browseFillsTheAddress()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("holidays.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    ConnectDialog dialog(nullptr);
    dialog.setKind(QStringLiteral("ical"));
    // The chooser opens where the typed file lies.
    dialog.setAddress(folder.filePath(QStringLiteral("old.ics")));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    bool chosen = false;
    QString openedIn;
    QTimer poll;
    // The click on Browse does not return until the chooser closes, so the chooser has to be
    // operated from a timer that fires inside its event loop. Ticks before it appears find no
    // modal QFileDialog and do nothing.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!chooser || chosen)
            return;
        openedIn = chooser->directory().path();
        // As a user types the name and presses Return.
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("holidays.ics"));
        // Set before Return is sent, so that a further tick during the closing of the chooser does
        // not type the name again.
        chosen = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll.start(20);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("browseButton")),
                      Qt::LeftButton);
    QVERIFY(chosen);
    QCOMPARE(openedIn, folder.path());
    QCOMPARE(dialog.address(), path);
}

void TestConnectDialog::fitsTheScreen_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("connect") << false;
    // With the name and colour above the fields, the highest.
    QTest::newRow("edit") << true;
}

// The dialog, OK and Cancel included, stays on the screen's work area; on a
// screen too low for its fields they scroll (run at twice the pixels on a
// 1280 × 800 screen as well).
void TestConnectDialog::fitsTheScreen()
{
    QFETCH(bool, edit);
    QWidget window;
    window.setGeometry(40, 40, 350, 250);
    window.show();
    ConnectDialog dialog(&window);
    dialog.setKind(QStringLiteral("caldav"));
    if (edit)
        dialog.offerAppearance(QStringLiteral("Club"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The available geometry leaves out space reserved by the desktop, such as a task bar, so
    // fitting the full screen height is not enough.
    const QRect area = dialog.screen()->availableGeometry();
    QVERIFY2(dialog.height() <= area.height(),
             qPrintable(QStringLiteral("%1 high on %2").arg(dialog.height()).arg(area.height())));
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    for (const QDialogButtonBox::StandardButton which :
         {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        const QAbstractButton *button = buttons->button(which);
        // Button positions are relative to their parent, while the work area is in global
        // coordinates, hence the mapping before the two are compared.
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(area.contains(at), qPrintable(button->text()));
    }
    // Every field can be reached; only where they do not fit is there a scroll bar.
    auto *scroll = dialog.findChild<QScrollArea *>(QStringLiteral("formScroll"));
    QVERIFY(scroll);
    // The bar must show exactly when the form is taller than its viewport, so both a missing bar
    // and a needless one fail, whatever the screen.
    QCOMPARE(scroll->verticalScrollBar()->isVisible(),
             scroll->widget()->height() > scroll->viewport()->height());
    // From a work area 600 high upwards, the whole form must fit without scrolling, with the
    // appearance fields as well.
    if (area.height() >= 600)
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    // The proxy's port, at the bottom of the form.
    QLineEdit *last = nullptr;
    for (QLineEdit *field : dialog.findChildren<QLineEdit *>()) {
        if (field->validator())
            last = field;
    }
    QVERIFY(last);
    // Scrolls first, since on a low screen the port may start out of view. The check then needs
    // the field's whole rectangle inside the viewport, so a field cut off at the edge fails.
    scroll->ensureWidgetVisible(last);
    QVERIFY(scroll->viewport()->rect().contains(
        QRect(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size())));
}

// Supplies main(), which creates the application object and runs the slots. The moc file is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestConnectDialog)
#include "tst_connectdialog.moc"
