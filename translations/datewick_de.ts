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
        <source>The answer is larger than %1 KiB and was abandoned.</source>
        <translation>Die Antwort ist größer als %1 KiB und wurde verworfen.</translation>
    </message>
    <message>
        <source>The answer took longer than %1 s and was abandoned.</source>
        <translation>Die Antwort brauchte länger als %1 s und wurde verworfen.</translation>
    </message>
</context>
</TS>
