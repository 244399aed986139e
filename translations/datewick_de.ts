<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AuthService</name>
    <message>
        <source>A login is already under way.</source>
        <translation>Eine Anmeldung läuft bereits.</translation>
    </message>
    <message>
        <source>The login was interrupted.</source>
        <translation>Die Anmeldung wurde unterbrochen.</translation>
    </message>
    <message>
        <source>The service answered the login with &quot;%1 %2&quot; instead of a token.</source>
        <translation>Der Dienst beantwortete die Anmeldung mit „%1 %2“ statt mit einem Token.</translation>
    </message>
    <message>
        <source>The service&apos;s answer holds no login token.</source>
        <translation>Die Antwort des Dienstes enthält kein Anmelde-Token.</translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>Previous month</source>
        <translation>Vorheriger Monat</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>Connect to Google Calendar service</source>
        <translation>Mit dem Google-Kalenderdienst verbinden</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>No events</source>
        <translation>Keine Termine</translation>
    </message>
    <message>
        <source>Today: %1, go to today</source>
        <translation>Heute: %1, zu heute springen</translation>
    </message>
    <message>
        <source>Month: %1, choose another</source>
        <translation>Monat: %1, anderen wählen</translation>
    </message>
    <message>
        <source>Year: %1, choose another</source>
        <translation>Jahr: %1, anderes wählen</translation>
    </message>
    <message>
        <source>Datewick</source>
        <translation>Datewick</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datewick&lt;/b&gt; requires SSL support <byte value="xd"/>
</source>
        <translation>&lt;b&gt;Datewick&lt;/b&gt; benötigt SSL-Unterstützung <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>to connect with Google!</source>
        <translation>für die Verbindung mit Google!</translation>
    </message>
    <message>
        <source>&lt;b&gt;Google connection error: &lt;/b&gt;</source>
        <translation>&lt;b&gt;Fehler bei der Verbindung mit Google: &lt;/b&gt;</translation>
    </message>
    <message>
        <source>About Datewick</source>
        <translation>Über Datewick</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datewick&lt;/b&gt; version </source>
        <translation>&lt;b&gt;Datewick&lt;/b&gt; Version </translation>
    </message>
    <message>
        <source>&lt;p&gt;Developed using &lt;a href=&quot;https://www.qt.io/&quot;&gt;Qt </source>
        <translation>&lt;p&gt;Entwickelt mit dem &lt;a href=&quot;https://www.qt.io/&quot;&gt;Qt </translation>
    </message>
    <message>
        <source> framework&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;Email : &lt;a href=&quot;mailto:%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;</source>
        <translation>-Framework&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;E-Mail: &lt;a href=&quot;mailto:%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datewick did not connect at start.&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Datewick hat sich beim Start nicht verbunden.&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;Connect again with the G button.</source>
        <translation>&lt;br&gt;Verbinden Sie sich erneut mit der Schaltfläche G.</translation>
    </message>
    <message>
        <source>&lt;b&gt;The account is not remembered.&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Das Konto wird nicht gespeichert.&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;This login uses the password as typed.</source>
        <translation>&lt;br&gt;Diese Anmeldung verwendet das Passwort wie eingegeben.</translation>
    </message>
</context>
<context>
    <name>CalendarService</name>
    <message>
        <source>A login is already under way.</source>
        <translation>Eine Anmeldung läuft bereits.</translation>
    </message>
    <message>
        <source>The session request was interrupted.</source>
        <translation>Die Sitzungsanfrage wurde unterbrochen.</translation>
    </message>
</context>
<context>
    <name>ConnectDialog</name>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Angemeldet bleiben</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Connect to Google</source>
        <translation>Mit Google verbinden</translation>
    </message>
</context>
<context>
    <name>DaysTable</name>
    <message>
        <source>Week %1</source>
        <translation>Woche %1</translation>
    </message>
</context>
<context>
    <name>Gadget</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>PasswordKey</name>
    <message>
        <source>The folder %1 of the password key file belongs to another user, so the key in it is not used. Make it yours: chown &quot;$USER&quot; %1</source>
        <translation>Der Ordner %1 der Passwort-Schlüsseldatei gehört einem anderen Benutzer, daher wird der Schlüssel darin nicht verwendet. Übernehmen Sie ihn: chown &quot;$USER&quot; %1</translation>
    </message>
    <message>
        <source>The folder %1 of the password key file can be changed by other users, so the key in it is not used. Make it yours alone: chmod 700 %1</source>
        <translation>Der Ordner %1 der Passwort-Schlüsseldatei kann von anderen Benutzern geändert werden, daher wird der Schlüssel darin nicht verwendet. Machen Sie ihn allein zu Ihrem: chmod 700 %1</translation>
    </message>
    <message>
        <source>The password key file %1 is not a regular file, so it is not used. Remove it and enter the password again: a new key file is made then.</source>
        <translation>Die Passwort-Schlüsseldatei %1 ist keine gewöhnliche Datei und wird daher nicht verwendet. Entfernen Sie sie und geben Sie das Passwort erneut ein: Dann wird eine neue Schlüsseldatei angelegt.</translation>
    </message>
    <message>
        <source>The password key file %1 belongs to another user, so it is not used. Make it yours: chown &quot;$USER&quot; %1</source>
        <translation>Die Passwort-Schlüsseldatei %1 gehört einem anderen Benutzer und wird daher nicht verwendet. Übernehmen Sie sie: chown &quot;$USER&quot; %1</translation>
    </message>
    <message>
        <source>The password key file %1 can be read or changed by other users, so it is not used. Make it yours alone: chmod 600 %1</source>
        <translation>Die Passwort-Schlüsseldatei %1 kann von anderen Benutzern gelesen oder geändert werden und wird daher nicht verwendet. Machen Sie sie allein zu Ihrer: chmod 600 %1</translation>
    </message>
    <message>
        <source>DATEWICK_PASSWORD_KEY is set but is not 32 hex digits, so no password is stored or read. Set it to the key&apos;s 32 hex digits, or unset it.</source>
        <translation>DATEWICK_PASSWORD_KEY ist gesetzt, besteht aber nicht aus 32 Hexadezimalziffern, daher wird kein Passwort gespeichert oder gelesen. Setzen Sie die 32 Hexadezimalziffern des Schlüssels ein oder entfernen Sie die Variable.</translation>
    </message>
    <message>
        <source>The password key chosen when Datewick was built is not 32 hex digits, so no password is stored or read.</source>
        <translation>Der beim Bauen von Datewick gewählte Passwort-Schlüssel besteht nicht aus 32 Hexadezimalziffern, daher wird kein Passwort gespeichert oder gelesen.</translation>
    </message>
    <message>
        <source>There is no folder for the password key file, so no password is stored or read.</source>
        <translation>Es gibt keinen Ordner für die Passwort-Schlüsseldatei, daher wird kein Passwort gespeichert oder gelesen.</translation>
    </message>
    <message>
        <source>The password key file %1 is missing, so the stored password cannot be read. Put the file back, or enter the password again.</source>
        <translation>Die Passwort-Schlüsseldatei %1 fehlt, daher kann das gespeicherte Passwort nicht gelesen werden. Stellen Sie die Datei wieder her oder geben Sie das Passwort erneut ein.</translation>
    </message>
    <message>
        <source>The password key file %1 cannot be read: %2</source>
        <translation>Die Passwort-Schlüsseldatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The password key file %1 does not hold a key of 32 hex digits. Mend it, or remove it and enter the password again.</source>
        <translation>Die Passwort-Schlüsseldatei %1 enthält keinen Schlüssel aus 32 Hexadezimalziffern. Reparieren Sie sie oder entfernen Sie sie und geben Sie das Passwort erneut ein.</translation>
    </message>
    <message>
        <source>The folder %1 for the password key file cannot be made.</source>
        <translation>Der Ordner %1 für die Passwort-Schlüsseldatei kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The password key file %1 cannot be written: %2</source>
        <translation>Die Passwort-Schlüsseldatei %1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>PasswordSealing</name>
    <message>
        <source>The password holds a character beyond Latin-1 (above U+00FF), which the stored form cannot keep.</source>
        <translation>Das Passwort enthält ein Zeichen außerhalb von Latin-1 (über U+00FF), das die gespeicherte Form nicht aufnehmen kann.</translation>
    </message>
    <message>
        <source>The stored password is damaged: it is not a list of numbers from 0 to 255.</source>
        <translation>Das gespeicherte Passwort ist beschädigt: Es ist keine Liste von Zahlen von 0 bis 255.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>%1 can be read by other users and cannot be made private (%2), so the password is not stored in it. Make it yours alone: chmod 600 %1</source>
        <translation>%1 kann von anderen Benutzern gelesen werden und lässt sich nicht privat machen (%2), daher wird das Passwort nicht darin gespeichert. Machen Sie die Datei allein zu Ihrer: chmod 600 %1</translation>
    </message>
    <message>
        <source>No password is stored.</source>
        <translation>Es ist kein Passwort gespeichert.</translation>
    </message>
</context>
<context>
    <name>Token</name>
    <message>
        <source>Events:</source>
        <translation>Termine:</translation>
    </message>
    <message>
        <source>%1, 1 event: %2</source>
        <translation>%1, 1 Termin: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n events: %2</source>
        <translation>
            <numerusform>%1, %n Termin: %2</numerusform>
            <numerusform>%1, %n Termine: %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TransferLimits</name>
    <message>
        <source>The answer took longer than %1 s and was abandoned.</source>
        <translation>Die Antwort brauchte länger als %1 s und wurde verworfen.</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>The answer is larger than %1 and was abandoned.</source>
        <translation>Die Antwort ist größer als %1 und wurde verworfen.</translation>
    </message>
</context>
</TS>
