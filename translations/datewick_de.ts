<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AccountCredentials</name>
    <message>
        <source>%1 asks for the password. %2 Enter the right one with Edit… in the calendars dialog.</source>
        <translation>%1 verlangt das Passwort. %2 Geben Sie das richtige mit „Bearbeiten…“ im Kalenderdialog ein.</translation>
    </message>
    <message>
        <source>%1 asks for the password of %2, and Datewick has none: enter it with Edit… in the calendars dialog.</source>
        <translation>%1 verlangt das Passwort von %2, und Datewick hat keines: Geben Sie es mit „Bearbeiten…“ im Kalenderdialog ein.</translation>
    </message>
    <message>
        <source>%1 turned down each answer to its sign-in as out of date (a stale nonce) and asked again: Datewick stopped after %2 tries. Try again later; if it keeps happening, the server&apos;s clock or its sign-in settings are wrong.</source>
        <translation>%1 hat jede Antwort auf seine Anmeldung als veraltet abgelehnt (eine abgelaufene Nonce) und erneut gefragt: Datewick hat nach %2 Versuchen aufgehört. Versuchen Sie es später noch einmal; wenn es wieder geschieht, stimmen die Uhr oder die Anmeldeeinstellungen des Servers nicht.</translation>
    </message>
    <message>
        <source>%1 asks for a sign-in Datewick cannot give: Digest with %2 (Datewick answers Basic, and Digest with MD5). Ask the server&apos;s administrator to allow one of those, over https.</source>
        <translation>%1 verlangt eine Anmeldung, die Datewick nicht geben kann: Digest mit %2 (Datewick beantwortet Basic und Digest mit MD5). Bitten Sie die Verwaltung des Servers, eine davon zuzulassen, über https.</translation>
    </message>
    <message>
        <source>%1 asks for a user name and password, but it is not %2, the address entered: Datewick gives the password only to %2.</source>
        <translation>%1 verlangt einen Benutzernamen und ein Passwort, ist aber nicht %2, die eingegebene Adresse: Datewick gibt das Passwort nur an %2.</translation>
    </message>
    <message>
        <source>%1 asks for a user name and password.</source>
        <translation>%1 verlangt einen Benutzernamen und ein Passwort.</translation>
    </message>
    <message>
        <source>%1: the server refused this user name and password.</source>
        <translation>%1: Der Server hat diesen Benutzernamen und dieses Passwort abgelehnt.</translation>
    </message>
    <message>
        <source>%1 asks for a user name and password in a way Datewick does not know (it answers Basic and Digest).</source>
        <translation>%1 verlangt einen Benutzernamen und ein Passwort auf eine Weise, die Datewick nicht kennt (es beantwortet Basic und Digest).</translation>
    </message>
</context>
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
    <name>AutostartEntry</name>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 cannot be removed: %2</source>
        <translation>%1 kann nicht entfernt werden: %2</translation>
    </message>
</context>
<context>
    <name>CalDavSource</name>
    <message>
        <source>Datewick has no password for %1, so it makes no login: enter the password with Edit… in the calendars dialog.</source>
        <translation>Datewick hat kein Passwort für %1 und meldet sich daher nicht an: Geben Sie das Passwort mit „Bearbeiten…“ im Kalenderdialog ein.</translation>
    </message>
    <message>
        <source>CalDAV at %1</source>
        <translation>CalDAV auf %1</translation>
    </message>
    <message>
        <source>CalDAV: %1 at %2</source>
        <translation>CalDAV: %1 auf %2</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiterer</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 lists %2 calendars with events; Datewick shows the first %3, in the order the server lists them.</source>
        <translation>%1 führt %2 Kalender mit Terminen auf; Datewick zeigt die ersten %3 in der Reihenfolge des Servers.</translation>
    </message>
    <message>
        <source>%1 does not answer as a CalDAV server: it names no calendar account at this address or at its well-known CalDAV address.</source>
        <translation>%1 antwortet nicht wie ein CalDAV-Server: Er nennt weder unter dieser Adresse noch unter seiner bekannten CalDAV-Adresse ein Kalenderkonto.</translation>
    </message>
    <message>
        <source>%1 does not answer as a CalDAV server: the account has no calendar home.</source>
        <translation>%1 antwortet nicht wie ein CalDAV-Server: Das Konto hat keinen Kalenderordner.</translation>
    </message>
    <message>
        <source>%1 does not answer as a CalDAV server: it lists no calendars.</source>
        <translation>%1 antwortet nicht wie ein CalDAV-Server: Er führt keine Kalender auf.</translation>
    </message>
    <message>
        <source>%1 holds no calendar with events for this account.</source>
        <translation>%1 hat für dieses Konto keinen Kalender mit Terminen.</translation>
    </message>
    <message>
        <source>%1 keeps the calendars on %2. Datewick sends the password only to %1, the address entered: enter %3 as the server address instead.</source>
        <translation>%1 hält die Kalender auf %2. Datewick sendet das Passwort nur an %1, die eingegebene Adresse: Geben Sie stattdessen %3 als Serveradresse ein.</translation>
    </message>
    <message>
        <source>%1 answered the calendar query with %2 instead of a list of events.</source>
        <translation>%1 beantwortete die Kalenderabfrage mit %2 statt mit einer Liste von Terminen.</translation>
    </message>
    <message>
        <source>“%1” is not yet saved</source>
        <translation>„%1“ ist noch nicht gespeichert</translation>
    </message>
    <message>
        <source>The server has not listed this calendar yet.</source>
        <translation>Der Server hat diesen Kalender noch nicht aufgeführt.</translation>
    </message>
    <message>
        <source>The server does not let you change the events of this calendar.</source>
        <translation>Der Server erlaubt Ihnen nicht, die Termine dieses Kalenders zu ändern.</translation>
    </message>
    <message>
        <source>Someone else changed the event meanwhile.</source>
        <translation>Jemand anderes hat den Termin inzwischen geändert.</translation>
    </message>
    <message>
        <source>“%1” was refused: %2</source>
        <translation>„%1“ wurde abgelehnt: %2</translation>
    </message>
    <message>
        <source>%1 The change is kept: send it again or give it up from the menu.</source>
        <translation>%1 Die Änderung wird aufbewahrt: Senden Sie sie über das Menü erneut oder verwerfen Sie sie.</translation>
    </message>
    <message>
        <source>Datewick has not fetched this event from the server yet: try again once the calendar has been updated.</source>
        <translation>Datewick hat diesen Termin noch nicht vom Server geholt: Versuchen Sie es erneut, sobald der Kalender aktualisiert wurde.</translation>
    </message>
</context>
<context>
    <name>CalDavWriter</name>
    <message>
        <source>Someone else changed the event meanwhile, and fetching their version failed (%1).</source>
        <translation>Jemand anderes hat den Termin inzwischen geändert, und seine Fassung ließ sich nicht abrufen (%1).</translation>
    </message>
    <message>
        <source>The event was saved, but reading it back failed (%1).</source>
        <translation>Der Termin wurde gespeichert, ließ sich aber nicht wieder lesen (%1).</translation>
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
        <source>About</source>
        <translation>Über</translation>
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
        <source>&amp;Refresh events</source>
        <translation>Termine &amp;aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Connect…</source>
        <translation>&amp;Verbinden…</translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation>&amp;Einstellungen…</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>C&amp;lose Datewick</source>
        <translation>Datewick &amp;schließen</translation>
    </message>
    <message>
        <source> framework&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;Email: &lt;a href=&quot;mailto:%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;</source>
        <translation>-Framework&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;E-Mail: &lt;a href=&quot;mailto:%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Stop connecting</source>
        <translation>Verbinden &amp;abbrechen</translation>
    </message>
    <message>
        <source>Calen&amp;dars…</source>
        <translation>&amp;Kalender…</translation>
    </message>
    <message>
        <source>Calendars</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Co&amp;ming up</source>
        <translation>&amp;Demnächst</translation>
    </message>
    <message>
        <source>Send &amp;unsaved changes again</source>
        <translation>&amp;Ungespeicherte Änderungen erneut senden</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>&amp;Give up unsaved changes…</source>
        <translation>Ungespeicherte Änderungen ver&amp;werfen…</translation>
    </message>
    <message>
        <source>Give up these changes? They will not reach the calendar.

%1</source>
        <translation>Diese Änderungen verwerfen? Sie erreichen den Kalender dann nicht.

%1</translation>
    </message>
    <message>
        <source>&amp;New event…</source>
        <translation>&amp;Neuer Termin…</translation>
    </message>
</context>
<context>
    <name>CalendarAddress</name>
    <message>
        <source>No calendar address was given.</source>
        <translation>Es wurde keine Kalenderadresse angegeben.</translation>
    </message>
    <message>
        <source>The file address could not be read.</source>
        <translation>Die Dateiadresse konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The calendar address could not be read: check it for typing errors.</source>
        <translation>Die Kalenderadresse konnte nicht gelesen werden: Prüfen Sie sie auf Tippfehler.</translation>
    </message>
    <message>
        <source>Datewick fetches calendars from other machines only over https:// (or webcal://), never in the clear.</source>
        <translation>Datewick holt Kalender von anderen Rechnern nur über https:// (oder webcal://), nie unverschlüsselt.</translation>
    </message>
    <message>
        <source>Datewick reads calendar addresses that start with https:// or webcal://, and calendar files.</source>
        <translation>Datewick liest Kalenderadressen, die mit https:// oder webcal:// beginnen, und Kalenderdateien.</translation>
    </message>
</context>
<context>
    <name>CalendarData</name>
    <message>
        <source>The calendar is empty: it holds no iCalendar data.</source>
        <translation>Der Kalender ist leer: Er enthält keine iCalendar-Daten.</translation>
    </message>
    <message>
        <source>This is a web page, not a calendar in iCalendar format.</source>
        <translation>Dies ist eine Webseite, kein Kalender im iCalendar-Format.</translation>
    </message>
    <message>
        <source>This is not a calendar in iCalendar format.</source>
        <translation>Dies ist kein Kalender im iCalendar-Format.</translation>
    </message>
    <message>
        <source>The calendar is incomplete: it stops before its end (END:VCALENDAR).</source>
        <translation>Der Kalender ist unvollständig: Er bricht vor seinem Ende (END:VCALENDAR) ab.</translation>
    </message>
    <message>
        <source>The calendar could not be read as iCalendar.</source>
        <translation>Der Kalender konnte nicht als iCalendar gelesen werden.</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>…</source>
        <translation>…</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>A repeating event follows a rule that can never occur; only its first date is shown</source>
        <translation>Ein wiederkehrender Termin folgt einer Regel, die nie eintreten kann; nur sein erstes Datum wird gezeigt</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating events follow rules that can never occur; only their first dates are shown</source>
        <translation>
            <numerusform>%n wiederkehrender Termin folgt einer Regel, die nie eintreten kann; nur sein erstes Datum wird gezeigt</numerusform>
            <numerusform>%n wiederkehrende Termine folgen Regeln, die nie eintreten können; nur ihr erstes Datum wird gezeigt</numerusform>
        </translation>
    </message>
    <message>
        <source>A repeating event costs too much to follow further; what was found of it is shown</source>
        <translation>Ein wiederkehrender Termin ist zu aufwendig, um ihm weiter zu folgen; gezeigt wird, was von ihm gefunden wurde</translation>
    </message>
    <message numerus="yes">
        <source>%n repeating events cost too much to follow further; what was found of them is shown</source>
        <translation>
            <numerusform>%n wiederkehrender Termin ist zu aufwendig, um ihm weiter zu folgen; gezeigt wird, was von ihm gefunden wurde</numerusform>
            <numerusform>%n wiederkehrende Termine sind zu aufwendig, um ihnen weiter zu folgen; gezeigt wird, was von ihnen gefunden wurde</numerusform>
        </translation>
    </message>
    <message>
        <source>A line longer than 1 MiB was left out, with the event that held it.</source>
        <translation>Eine Zeile länger als 1 MiB wurde mitsamt ihrem Termin ausgelassen.</translation>
    </message>
    <message numerus="yes">
        <source>%n lines longer than 1 MiB were left out, with the events that held them.</source>
        <translation>
            <numerusform>%n Zeile länger als 1 MiB wurde mitsamt ihrem Termin ausgelassen.</numerusform>
            <numerusform>%n Zeilen länger als 1 MiB wurden mitsamt ihren Terminen ausgelassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>A time written with a digit missing was read as UTC</source>
        <translation>Eine Uhrzeit, der eine Ziffer fehlt, wurde als UTC gelesen</translation>
    </message>
    <message numerus="yes">
        <source>%n events have times written with a digit missing; they were read as UTC</source>
        <translation>
            <numerusform>%n Termin hat eine Uhrzeit, der eine Ziffer fehlt; sie wurde als UTC gelesen</numerusform>
            <numerusform>%n Termine haben Uhrzeiten, denen eine Ziffer fehlt; sie wurden als UTC gelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>Repeating events in the %1 calendar cannot be followed here; only their first date is shown.</source>
        <translation>Wiederkehrende Termine im Kalender %1 können hier nicht verfolgt werden; nur ihr erstes Datum wird gezeigt.</translation>
    </message>
</context>
<context>
    <name>CalendarFileWriter</name>
    <message>
        <source>%1 is missing.</source>
        <translation>%1 fehlt.</translation>
    </message>
    <message>
        <source>You may not change %1.</source>
        <translation>Sie dürfen %1 nicht ändern.</translation>
    </message>
    <message>
        <source>You may not change the folder of %1, where Datewick writes its new copy.</source>
        <translation>Sie dürfen den Ordner von %1 nicht ändern, in den Datewick die neue Fassung schreibt.</translation>
    </message>
    <message>
        <source>it holds no calendar</source>
        <translation>sie enthält keinen Kalender</translation>
    </message>
    <message>
        <source>a calendar in it is cut short</source>
        <translation>ein Kalender darin bricht ab</translation>
    </message>
    <message>
        <source>a line in it is too long to be read</source>
        <translation>eine Zeile darin ist zu lang zum Lesen</translation>
    </message>
    <message>
        <source>an event in it is cut short</source>
        <translation>ein Termin darin bricht ab</translation>
    </message>
    <message>
        <source>Datewick could not read all of %1, so it does not change the file: what it set aside would be lost.</source>
        <translation>Datewick konnte %1 nicht ganz lesen und ändert die Datei deshalb nicht: was es beiseitegelassen hat, ginge verloren.</translation>
    </message>
    <message>
        <source>The event was removed from %1 meanwhile, so Datewick did not change it.</source>
        <translation>Der Termin wurde inzwischen aus %1 entfernt, daher hat Datewick ihn nicht geändert.</translation>
    </message>
    <message>
        <source>The event was changed in %1 meanwhile, so Datewick did not write over it.</source>
        <translation>Der Termin wurde inzwischen in %1 geändert, daher hat Datewick ihn nicht überschrieben.</translation>
    </message>
    <message>
        <source>Datewick does not change %1: %2, and what it could not read would be lost.</source>
        <translation>Datewick ändert %1 nicht: %2, und was es nicht lesen konnte, ginge verloren.</translation>
    </message>
</context>
<context>
    <name>CalendarList</name>
    <message>
        <source>it names no kind (Kind=ical, caldav or google)</source>
        <translation>sie nennt keine Art (Kind=ical, caldav oder google)</translation>
    </message>
    <message>
        <source>its kind &quot;%1&quot; is not known</source>
        <translation>ihre Art „%1“ ist unbekannt</translation>
    </message>
    <message>
        <source>it names no address</source>
        <translation>sie nennt keine Adresse</translation>
    </message>
    <message>
        <source>it names no user name</source>
        <translation>sie nennt keinen Benutzernamen</translation>
    </message>
    <message>
        <source>Calendar %1 in [Sources] of Settings.ini is left out: %2.</source>
        <translation>Kalender %1 in [Sources] der Settings.ini wird ausgelassen: %2.</translation>
    </message>
    <message>
        <source>Calendar %1 in [Sources] of Settings.ini: the colour &quot;%2&quot; is not #rrggbb; it gets one of its own.</source>
        <translation>Kalender %1 in [Sources] der Settings.ini: Die Farbe „%2“ ist nicht #rrggbb; er bekommt eine eigene.</translation>
    </message>
    <message>
        <source>[Sources] of Settings.ini holds %1 calendars; only the first %2 are shown, the others are kept in the file as they are.</source>
        <translation>[Sources] der Settings.ini enthält %1 Kalender; nur die ersten %2 werden gezeigt, die übrigen bleiben unverändert in der Datei.</translation>
    </message>
    <message>
        <source>%1 calendars in [Sources] of Settings.ini lie past its size=%2 and are left out; they are kept in the file as they are.</source>
        <translation>%1 Kalender in [Sources] der Settings.ini liegen hinter deren size=%2 und werden ausgelassen; sie bleiben unverändert in der Datei.</translation>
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
    <name>CalendarSet</name>
    <message>
        <source>Not connected: the password is not remembered.</source>
        <translation>Nicht verbunden: Das Passwort ist nicht gespeichert.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>1 calendar</source>
        <translation>1 Kalender</translation>
    </message>
    <message>
        <source>%1 calendars</source>
        <translation>%1 Kalender</translation>
    </message>
    <message>
        <source>%1 (%2 hidden)</source>
        <translation>%1 (%2 ausgeblendet)</translation>
    </message>
    <message>
        <source>%1, updated %2</source>
        <translation>%1, aktualisiert %2</translation>
    </message>
    <message>
        <source>%1, not updated yet</source>
        <translation>%1, noch nicht aktualisiert</translation>
    </message>
    <message>
        <source>The password is not remembered, so Datewick makes no login: enter it with Edit… in the calendars dialog, and tick Remember me to keep it.</source>
        <translation>Das Passwort ist nicht gespeichert, daher meldet sich Datewick nicht an: Geben Sie es mit Bearbeiten… im Kalenderdialog ein und kreuzen Sie Angemeldet bleiben an, um es zu behalten.</translation>
    </message>
    <message>
        <source>%1 Datewick makes no login without it: enter the password again with Edit… in the calendars dialog.</source>
        <translation>%1 Ohne es meldet sich Datewick nicht an: Geben Sie das Passwort mit Bearbeiten… im Kalenderdialog erneut ein.</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>The server has not listed its calendars yet.</source>
        <translation>Der Server hat seine Kalender noch nicht aufgeführt.</translation>
    </message>
    <message>
        <source>1 change not yet saved</source>
        <translation>1 Änderung noch nicht gespeichert</translation>
    </message>
    <message>
        <source>This calendar is no longer in the list.</source>
        <translation>Dieser Kalender ist nicht mehr in der Liste.</translation>
    </message>
    <message>
        <source>Not connected yet.</source>
        <translation>Noch nicht verbunden.</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 changes not yet saved</source>
        <translation>%1 Änderungen noch nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>CalendarsDialog</name>
    <message>
        <source>Calendars</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Stand</translation>
    </message>
    <message>
        <source>&amp;Add…</source>
        <translation>&amp;Hinzufügen…</translation>
    </message>
    <message>
        <source>&amp;Edit…</source>
        <translation>&amp;Bearbeiten…</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>CalDAV account</source>
        <translation>CalDAV-Konto</translation>
    </message>
    <message>
        <source>Google (classic)</source>
        <translation>Google (klassisch)</translation>
    </message>
    <message>
        <source>Calendar file</source>
        <translation>Kalenderdatei</translation>
    </message>
    <message>
        <source>Calendar address</source>
        <translation>Kalenderadresse</translation>
    </message>
    <message>
        <source>Shown: uncheck to hide it</source>
        <translation>Angezeigt: zum Ausblenden das Häkchen entfernen</translation>
    </message>
    <message>
        <source>Hidden: check to show it</source>
        <translation>Ausgeblendet: zum Anzeigen abhaken</translation>
    </message>
    <message>
        <source>%1, shown</source>
        <translation>%1, angezeigt</translation>
    </message>
    <message>
        <source>%1, hidden</source>
        <translation>%1, ausgeblendet</translation>
    </message>
    <message>
        <source>Calendar of the account</source>
        <translation>Kalender des Kontos</translation>
    </message>
    <message>
        <source>Updating…</source>
        <translation>Wird aktualisiert…</translation>
    </message>
    <message>
        <source>Updated %1</source>
        <translation>Aktualisiert %1</translation>
    </message>
    <message>
        <source>Not updated yet</source>
        <translation>Noch nicht aktualisiert</translation>
    </message>
    <message>
        <source>Last updated %1, shown as then.</source>
        <translation>Zuletzt aktualisiert %1, so wie damals angezeigt.</translation>
    </message>
    <message>
        <source>Remove a calendar</source>
        <translation>Einen Kalender entfernen</translation>
    </message>
    <message>
        <source>Remove the calendar &quot;%1&quot; from Datewick?</source>
        <translation>Den Kalender „%1“ aus Datewick entfernen?</translation>
    </message>
    <message>
        <source>Its events are no longer shown; the calendar itself stays as it is, and it can be added again.</source>
        <translation>Seine Termine werden nicht mehr angezeigt; der Kalender selbst bleibt, wie er ist, und kann wieder hinzugefügt werden.</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 bei %2</translation>
    </message>
    <message>
        <source>No calendar yet: Add… connects a calendar address, a calendar file or an account.</source>
        <translation>Noch kein Kalender: Hinzufügen… verbindet eine Kalenderadresse, eine Kalenderdatei oder ein Konto.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>A small month calendar on the desktop. It keeps its settings in Settings.ini in the folder it is started in, or with --config-folder in %1.</source>
        <translation>Ein kleiner Monatskalender auf dem Schreibtisch. Er speichert seine Einstellungen in Settings.ini im Ordner, in dem er gestartet wird, oder mit --config-folder in %1.</translation>
    </message>
    <message>
        <source>Keep Settings.ini, its lock and the password key in the configuration folder (~/.config/datewick unless XDG_CONFIG_HOME says otherwise) instead of the working folder. The menu entry and the autostart entry start Datewick so.</source>
        <translation>Settings.ini, seine Sperre und den Passwort-Schlüssel im Konfigurationsordner (~/.config/datewick, sofern XDG_CONFIG_HOME nichts anderes sagt) statt im Arbeitsordner ablegen. Der Menüeintrag und der Autostart-Eintrag starten Datewick so.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for the options.</source>
        <translation>Die Optionen zeigt &apos;%1 --help&apos;.</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Aufruf: %1 [Optionen]</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &apos;%1&apos;.</translation>
    </message>
</context>
<context>
    <name>ConnectDialog</name>
    <message>
        <source>There is no such file: this reads as a web address, and https:// is put in front of it. Press OK to fetch the calendar from there.</source>
        <translation>Diese Datei gibt es nicht: Das liest sich wie eine Webadresse, davor steht jetzt https://. Mit OK wird der Kalender von dort geholt.</translation>
    </message>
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
        <source>Google (classic sign-in)</source>
        <translation>Google (klassische Anmeldung)</translation>
    </message>
    <message>
        <source>Calendar address (iCal)</source>
        <translation>Kalenderadresse (iCal)</translation>
    </message>
    <message>
        <source>&amp;Connect:</source>
        <translation>&amp;Verbinden:</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <source>Include timed events</source>
        <translation>Termine mit Uhrzeit einbeziehen</translation>
    </message>
    <message>
        <source>Remind of its events</source>
        <translation>An seine Termine erinnern</translation>
    </message>
    <message>
        <source>CalDAV server</source>
        <translation>CalDAV-Server</translation>
    </message>
    <message>
        <source>&amp;Address or file:</source>
        <translation>&amp;Adresse oder Datei:</translation>
    </message>
    <message>
        <source>&amp;Server address:</source>
        <translation>&amp;Serveradresse:</translation>
    </message>
    <message>
        <source>https://, webcal:// or a .ics file</source>
        <translation>https://, webcal:// oder eine .ics-Datei</translation>
    </message>
    <message>
        <source>https://</source>
        <translation>https://</translation>
    </message>
    <message>
        <source>if the calendar asks for one</source>
        <translation>falls der Kalender danach fragt</translation>
    </message>
    <message>
        <source>Open a calendar file</source>
        <translation>Eine Kalenderdatei öffnen</translation>
    </message>
    <message>
        <source>Calendars (*.ics *.ical *.ifb)</source>
        <translation>Kalender (*.ics *.ical *.ifb)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Connect a calendar</source>
        <translation>Einen Kalender verbinden</translation>
    </message>
    <message>
        <source>Enter the user name of the Google account.</source>
        <translation>Geben Sie den Benutzernamen des Google-Kontos ein.</translation>
    </message>
    <message>
        <source>Enter the password of the Google account.</source>
        <translation>Geben Sie das Passwort des Google-Kontos ein.</translation>
    </message>
    <message>
        <source>Enter the address of the CalDAV server.</source>
        <translation>Geben Sie die Adresse des CalDAV-Servers ein.</translation>
    </message>
    <message>
        <source>Enter your user name on the CalDAV server.</source>
        <translation>Geben Sie Ihren Benutzernamen auf dem CalDAV-Server ein.</translation>
    </message>
    <message>
        <source>Enter the calendar&apos;s address, or choose a file with Browse…</source>
        <translation>Geben Sie die Adresse des Kalenders ein, oder wählen Sie mit „Durchsuchen…“ eine Datei.</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Kein Proxy</translation>
    </message>
    <message>
        <source>Socks5 Proxy</source>
        <translation>SOCKS5-Proxy</translation>
    </message>
    <message>
        <source>Http Proxy</source>
        <translation>HTTP-Proxy</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Bezeichnung:</translation>
    </message>
    <message>
        <source>C&amp;hoose…</source>
        <translation>&amp;Wählen…</translation>
    </message>
    <message>
        <source>Colo&amp;ur:</source>
        <translation>&amp;Farbe:</translation>
    </message>
    <message>
        <source>Edit a calendar</source>
        <translation>Einen Kalender bearbeiten</translation>
    </message>
    <message>
        <source>The calendar&apos;s colour</source>
        <translation>Die Farbe des Kalenders</translation>
    </message>
</context>
<context>
    <name>ConnectionWorkflow</name>
    <message>
        <source>Datewick</source>
        <translation>Datewick</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datewick cannot connect to a calendar.&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Datewick kann sich mit keinem Kalender verbinden.&lt;/b&gt;&lt;br&gt;</translation>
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
        <source>Fetching the calendar from %1…</source>
        <translation>Der Kalender wird von %1 geholt…</translation>
    </message>
    <message>
        <source>the Google account %1</source>
        <translation>dem Google-Konto %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Google connection error: &lt;/b&gt;</source>
        <translation>&lt;b&gt;Fehler bei der Verbindung mit Google: &lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The account is not remembered.&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Das Konto wird nicht gespeichert.&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;This login uses the password as typed.</source>
        <translation>&lt;br&gt;Diese Anmeldung verwendet das Passwort wie eingegeben.</translation>
    </message>
    <message>
        <source>&lt;b&gt;The calendar could not be connected: &lt;/b&gt;</source>
        <translation>&lt;b&gt;Der Kalender konnte nicht verbunden werden: &lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The calendar&apos;s account is not remembered.&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Das Konto des Kalenders wird nicht gespeichert.&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;This calendar is in the list already.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Dieser Kalender ist schon in der Liste.&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>DavClient</name>
    <message>
        <source>The server address is not a valid web address.</source>
        <translation>Die Serveradresse ist keine gültige Webadresse.</translation>
    </message>
    <message>
        <source>Datewick connects to %1 only over https: plain http would show the password to anyone on the way.</source>
        <translation>Datewick verbindet sich mit %1 nur über https: Einfaches http würde das Passwort jedem auf dem Weg zeigen.</translation>
    </message>
    <message>
        <source>The server address must begin with https://.</source>
        <translation>Die Serveradresse muss mit https:// beginnen.</translation>
    </message>
    <message>
        <source>another host (%1)</source>
        <translation>einen anderen Rechner (%1)</translation>
    </message>
    <message>
        <source>another port (%1)</source>
        <translation>einen anderen Port (%1)</translation>
    </message>
    <message>
        <source>another address (%1)</source>
        <translation>eine andere Adresse (%1)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 redirected to no valid address.</source>
        <translation>%1 hat auf keine gültige Adresse weitergeleitet.</translation>
    </message>
    <message>
        <source>%1 redirected to %2; Datewick does not follow it with your password.</source>
        <translation>%1 hat auf %2 weitergeleitet; Datewick folgt dem nicht mit Ihrem Passwort.</translation>
    </message>
    <message>
        <source>%1 redirected too many times.</source>
        <translation>%1 hat zu oft weitergeleitet.</translation>
    </message>
    <message>
        <source>%1 refused access to the calendars (%2).</source>
        <translation>%1 hat den Zugriff auf die Kalender verweigert (%2).</translation>
    </message>
    <message>
        <source>%1 has nothing at this address (%2); check the server address.</source>
        <translation>%1 hat unter dieser Adresse nichts (%2); prüfen Sie die Serveradresse.</translation>
    </message>
    <message>
        <source>%1 failed with an error of its own (%2); try again later.</source>
        <translation>%1 ist an einem eigenen Fehler gescheitert (%2); versuchen Sie es später noch einmal.</translation>
    </message>
    <message>
        <source>%1 refused the request (%2).</source>
        <translation>%1 hat die Anfrage abgelehnt (%2).</translation>
    </message>
    <message>
        <source>%1 could not be reached.</source>
        <translation>%1 war nicht erreichbar.</translation>
    </message>
</context>
<context>
    <name>DavMultiStatus</name>
    <message>
        <source>The server&apos;s answer is not a WebDAV multistatus document.</source>
        <translation>Die Antwort des Servers ist kein WebDAV-Multistatus-Dokument.</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not well-formed XML (%1).</source>
        <translation>Die Antwort des Servers ist kein wohlgeformtes XML (%1).</translation>
    </message>
</context>
<context>
    <name>DayPopup</name>
    <message>
        <source>All day</source>
        <translation>Ganztägig</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiterer</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Undo: %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>%1, not yet saved</source>
        <translation>%1, noch nicht gespeichert</translation>
    </message>
    <message>
        <source>&amp;New event…</source>
        <translation>&amp;Neuer Termin…</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Enter opens the event, Delete removes it.</source>
        <translation>Eingabe öffnet den Termin, Entf entfernt ihn.</translation>
    </message>
    <message>
        <source>Not yet saved. Enter opens the event, Delete removes it.</source>
        <translation>Noch nicht gespeichert. Eingabe öffnet den Termin, Entf entfernt ihn.</translation>
    </message>
    <message>
        <source>not yet saved</source>
        <translation>noch nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>DaysTable</name>
    <message>
        <source>Week %1</source>
        <translation>Woche %1</translation>
    </message>
    <message>
        <source>The page shown before</source>
        <translation>Die zuvor gezeigte Seite</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Snooze 5 minutes</source>
        <translation>5 Minuten später erinnern</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
</context>
<context>
    <name>EventEditor</name>
    <message>
        <source>The event ends before it starts.</source>
        <translation>Der Termin endet, bevor er beginnt.</translation>
    </message>
    <message>
        <source>The file holds no calendar to add the event to.</source>
        <translation>Die Datei enthält keinen Kalender, in den der Termin eingetragen werden könnte.</translation>
    </message>
    <message>
        <source>The event is no longer in the calendar.</source>
        <translation>Der Termin ist nicht mehr im Kalender.</translation>
    </message>
</context>
<context>
    <name>EventForm</name>
    <message>
        <source>&amp;All day</source>
        <translation>&amp;Ganztägig</translation>
    </message>
    <message>
        <source>A&amp;pplies to:</source>
        <translation>&amp;Gilt für:</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Termin</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Dentist</source>
        <translation>Zahnarzt</translation>
    </message>
    <message>
        <source>%1 (read only)</source>
        <translation>%1 (schreibgeschützt)</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>Ganztägig</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Beginn (Datum)</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Beginn (Uhrzeit)</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Ende (Datum)</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Ende (Uhrzeit)</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>At the start</source>
        <translation>Zu Beginn</translation>
    </message>
    <message>
        <source>5 minutes before</source>
        <translation>5 Minuten vorher</translation>
    </message>
    <message>
        <source>15 minutes before</source>
        <translation>15 Minuten vorher</translation>
    </message>
    <message>
        <source>30 minutes before</source>
        <translation>30 Minuten vorher</translation>
    </message>
    <message>
        <source>1 hour before</source>
        <translation>1 Stunde vorher</translation>
    </message>
    <message>
        <source>1 day before</source>
        <translation>1 Tag vorher</translation>
    </message>
    <message>
        <source>Applies to</source>
        <translation>Gilt für</translation>
    </message>
    <message>
        <source>This occurrence</source>
        <translation>Nur dieser Termin</translation>
    </message>
    <message>
        <source>All occurrences</source>
        <translation>Alle Termine der Serie</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Titel:</translation>
    </message>
    <message>
        <source>&amp;Calendar:</source>
        <translation>&amp;Kalender:</translation>
    </message>
    <message>
        <source>&amp;Starts:</source>
        <translation>&amp;Beginn:</translation>
    </message>
    <message>
        <source>&amp;Ends:</source>
        <translation>&amp;Ende:</translation>
    </message>
    <message>
        <source>&amp;Location:</source>
        <translation>&amp;Ort:</translation>
    </message>
    <message>
        <source>&amp;Notes:</source>
        <translation>&amp;Notizen:</translation>
    </message>
    <message>
        <source>&amp;Repeats:</source>
        <translation>&amp;Wiederholung:</translation>
    </message>
    <message>
        <source>Re&amp;minder:</source>
        <translation>E&amp;rinnerung:</translation>
    </message>
    <message>
        <source>Give the event a title.</source>
        <translation>Geben Sie dem Termin einen Titel.</translation>
    </message>
    <message>
        <source>No calendar here can be written to.</source>
        <translation>Keiner der Kalender kann beschrieben werden.</translation>
    </message>
    <message>
        <source>The event must end after it starts.</source>
        <translation>Der Termin muss nach seinem Beginn enden.</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Jeden Tag</translation>
    </message>
    <message>
        <source>Every week on %1</source>
        <translation>Jede Woche am %1</translation>
    </message>
    <message>
        <source>Every month on day %1</source>
        <translation>Jeden Monat am %1.</translation>
    </message>
    <message>
        <source>Every year on %1</source>
        <translation>Jedes Jahr am %1</translation>
    </message>
    <message>
        <source>MMMM d</source>
        <comment>day of a yearly event</comment>
        <translation>d. MMMM</translation>
    </message>
    <message>
        <source>As set elsewhere</source>
        <translation>Wie anderswo festgelegt</translation>
    </message>
</context>
<context>
    <name>EventPresenter</name>
    <message>
        <source>Datewick</source>
        <translation>Datewick</translation>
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
        <source>Fetching the calendar from %1…</source>
        <translation>Der Kalender wird von %1 geholt…</translation>
    </message>
    <message>
        <source>Right-click the calendar to cancel.</source>
        <translation>Rechtsklick auf den Kalender bricht ab.</translation>
    </message>
    <message>
        <source>Connected now: %1</source>
        <translation>Jetzt verbunden: %1</translation>
    </message>
    <message>
        <source>Connect a calendar</source>
        <translation>Einen Kalender verbinden</translation>
    </message>
    <message>
        <source>No calendar connected</source>
        <translation>Kein Kalender verbunden</translation>
    </message>
    <message>
        <source>Last updated: %1</source>
        <translation>Zuletzt aktualisiert: %1</translation>
    </message>
    <message>
        <source>Not updated yet</source>
        <translation>Noch nicht aktualisiert</translation>
    </message>
    <message>
        <source>Last error: %1</source>
        <translation>Letzter Fehler: %1</translation>
    </message>
</context>
<context>
    <name>EventSource</name>
    <message>
        <source>Connecting was interrupted.</source>
        <translation>Das Verbinden wurde unterbrochen.</translation>
    </message>
    <message>
        <source>A calendar address is read only: it is published for reading.</source>
        <translation>Eine Kalenderadresse ist schreibgeschützt: Sie wird zum Lesen veröffentlicht.</translation>
    </message>
    <message>
        <source>Datewick only reads this calendar.</source>
        <translation>Datewick liest diesen Kalender nur.</translation>
    </message>
    <message>
        <source>The classic account is read only in Datewick.</source>
        <translation>Das klassische Konto ist in Datewick schreibgeschützt.</translation>
    </message>
    <message>
        <source>There is nothing to choose between any more.</source>
        <translation>Es gibt nichts mehr zu entscheiden.</translation>
    </message>
</context>
<context>
    <name>EventWriting</name>
    <message>
        <source>Datewick has not read this event from its calendar yet: it can be changed once the calendar has been updated.</source>
        <translation>Datewick hat diesen Termin noch nicht aus seinem Kalender gelesen: Er kann geändert werden, sobald der Kalender aktualisiert wurde.</translation>
    </message>
    <message>
        <source>the event</source>
        <translation>den Termin</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Ihre Fassung</translation>
    </message>
    <message>
        <source>This &amp;occurrence</source>
        <translation>Nur &amp;diesen Termin</translation>
    </message>
    <message>
        <source>Someone else removed “%1” from the calendar meanwhile.</source>
        <translation>Jemand anderes hat „%1“ inzwischen aus dem Kalender entfernt.</translation>
    </message>
    <message>
        <source>(removed)</source>
        <translation>(entfernt)</translation>
    </message>
    <message>
        <source>In the calendar now</source>
        <translation>Jetzt im Kalender</translation>
    </message>
    <message>
        <source>The event was not saved.</source>
        <translation>Der Termin wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>&amp;Take theirs</source>
        <translation>&amp;Deren Fassung übernehmen</translation>
    </message>
    <message>
        <source>Yours:</source>
        <translation>Ihre Fassung:</translation>
    </message>
    <message>
        <source>The series of this event is no longer in its calendar.</source>
        <translation>Die Serie dieses Termins ist nicht mehr in seinem Kalender.</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Termin</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Invitations are answered in your mail calendar.</source>
        <translation>Einladungen werden in Ihrem Mail-Kalender beantwortet.</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>In the calendar now:</source>
        <translation>Jetzt im Kalender:</translation>
    </message>
    <message>
        <source>“%1” repeats. Remove this occurrence only, or all of them?</source>
        <translation>„%1“ wiederholt sich. Nur diesen Termin entfernen oder alle?</translation>
    </message>
    <message>
        <source>Remove “%1”?</source>
        <translation>„%1“ entfernen?</translation>
    </message>
    <message>
        <source>Datewick has not read this event from its calendar yet: it can be removed once the calendar has been updated.</source>
        <translation>Datewick hat diesen Termin noch nicht aus seinem Kalender gelesen: Er kann entfernt werden, sobald der Kalender aktualisiert wurde.</translation>
    </message>
    <message>
        <source>Changed meanwhile</source>
        <translation>Inzwischen geändert</translation>
    </message>
    <message>
        <source>Remove event</source>
        <translation>Termin entfernen</translation>
    </message>
    <message>
        <source>The event was not saved: %1</source>
        <translation>Der Termin wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>&amp;All occurrences</source>
        <translation>&amp;Alle Termine der Serie</translation>
    </message>
    <message>
        <source>Someone else changed “%1” meanwhile. Nothing has been written over: choose which version stays.</source>
        <translation>Jemand anderes hat „%1“ inzwischen geändert. Nichts wurde überschrieben: Wählen Sie, welche Fassung bleibt.</translation>
    </message>
    <message>
        <source>&amp;Keep mine</source>
        <translation>&amp;Meine behalten</translation>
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
    <name>GoogleSource</name>
    <message>
        <source>Google account %1</source>
        <translation>Google-Konto %1</translation>
    </message>
</context>
<context>
    <name>NetworkFailure</name>
    <message>
        <source>The server %1 was not found. Check the address and the network.</source>
        <translation>Der Server %1 wurde nicht gefunden. Prüfen Sie die Adresse und das Netzwerk.</translation>
    </message>
    <message>
        <source>%1 refused the connection.</source>
        <translation>%1 hat die Verbindung abgelehnt.</translation>
    </message>
    <message>
        <source>%1 did not answer in time.</source>
        <translation>%1 hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>%1 closed the connection before its answer had arrived.</source>
        <translation>%1 hat die Verbindung geschlossen, bevor seine Antwort angekommen war.</translation>
    </message>
    <message>
        <source>%1 does not speak https at this address: it answered in plain http. Check the address (its port, above all).</source>
        <translation>%1 spricht unter dieser Adresse kein https: Es hat mit einfachem http geantwortet. Prüfen Sie die Adresse (vor allem ihren Port).</translation>
    </message>
    <message>
        <source>%1 could not prove that it is the server it claims to be, so nothing was fetched (%2).</source>
        <translation>%1 konnte nicht nachweisen, dass es der Server ist, der es zu sein vorgibt; darum wurde nichts geholt (%2).</translation>
    </message>
    <message>
        <source>The proxy did not pass the request on to %1 (%2).</source>
        <translation>Der Proxy hat die Anfrage nicht an %1 weitergegeben (%2).</translation>
    </message>
    <message>
        <source>%1 could not be reached (%2).</source>
        <translation>%1 war nicht erreichbar (%2).</translation>
    </message>
</context>
<context>
    <name>PasswordKeeper</name>
    <message>
        <source>The password is longer than %1 characters, more than any server takes, so Datewick does not send it.</source>
        <translation>Das Passwort ist länger als %1 Zeichen, mehr als ein Server annimmt, daher sendet Datewick es nicht.</translation>
    </message>
    <message>
        <source>The password in the desktop&apos;s keyring cannot be used: %1</source>
        <translation>Das Passwort im Schlüsselbund der Arbeitsumgebung ist nicht nutzbar: %1</translation>
    </message>
    <message>
        <source>No password is stored, neither in Settings.ini nor in the desktop&apos;s keyring.</source>
        <translation>Es ist kein Passwort gespeichert, weder in Settings.ini noch im Schlüsselbund der Arbeitsumgebung.</translation>
    </message>
    <message>
        <source>No password is stored in Settings.ini, and the desktop&apos;s keyring, which may hold it, cannot be used: %1.</source>
        <translation>In Settings.ini ist kein Passwort gespeichert, und der Schlüsselbund der Arbeitsumgebung, der es enthalten kann, ist nicht nutzbar: %1.</translation>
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
    <name>PreferencesDialog</name>
    <message>
        <source>1 hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 Stunden</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>Datewick Preferences</source>
        <translation>Datewick-Einstellungen</translation>
    </message>
    <message>
        <source>As the locale says (%1)</source>
        <translation>Wie im Gebietsschema (%1)</translation>
    </message>
    <message>
        <source>Show week numbers</source>
        <translation>Kalenderwochen anzeigen</translation>
    </message>
    <message>
        <source>Include events with a time of day</source>
        <translation>Termine mit Uhrzeit einbeziehen</translation>
    </message>
    <message>
        <source>Start Datewick when I log in</source>
        <translation>Datewick bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Opacity when idle:</source>
        <translation>Deckkraft im Ruhezustand:</translation>
    </message>
    <message>
        <source>Weeks begin on:</source>
        <translation>Wochen beginnen am:</translation>
    </message>
    <message>
        <source>Fetch events every:</source>
        <translation>Termine abrufen alle:</translation>
    </message>
    <message>
        <source>Datewick</source>
        <translation>Datewick</translation>
    </message>
    <message>
        <source>Datewick cannot be set to start at login.
%1</source>
        <translation>Datewick kann nicht für den Start bei der Anmeldung eingerichtet werden.
%1</translation>
    </message>
    <message>
        <source>Datewick cannot stop starting at login.
%1</source>
        <translation>Datewick kann den Start bei der Anmeldung nicht abstellen.
%1</translation>
    </message>
    <message>
        <source>At login Datewick now starts with the settings in %1; checking the box switches it to the settings in %2.</source>
        <translation>Bei der Anmeldung startet Datewick jetzt mit den Einstellungen in %1; das Ankreuzen stellt es auf die Einstellungen in %2 um.</translation>
    </message>
    <message>
        <source>The autostart entry cannot be put back.
%1</source>
        <translation>Der Autostart-Eintrag kann nicht wiederhergestellt werden.
%1</translation>
    </message>
    <message>
        <source>Remind me of events that have alarms</source>
        <translation>An Termine mit Erinnerung erinnern</translation>
    </message>
    <message>
        <source>Also remind before timed events without alarms:</source>
        <translation>Auch vor Terminen mit Uhrzeit ohne eigene Erinnerung erinnern:</translation>
    </message>
    <message>
        <source> minutes before</source>
        <translation> Minuten vorher</translation>
    </message>
</context>
<context>
    <name>ReminderPopup</name>
    <message>
        <source>Snooze 5 minutes</source>
        <translation>5 Minuten später erinnern</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Reminders</name>
    <message>
        <source>%1 — today</source>
        <translation>%1 — heute</translation>
    </message>
    <message>
        <source>%1 — tomorrow</source>
        <translation>%1 — morgen</translation>
    </message>
    <message numerus="yes">
        <source>%1 — in %n days</source>
        <translation>
            <numerusform>%1 — in %n Tag</numerusform>
            <numerusform>%1 — in %n Tagen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — in a minute</source>
        <translation>%1 — in einer Minute</translation>
    </message>
    <message>
        <source>%1 — now</source>
        <translation>%1 — jetzt</translation>
    </message>
    <message numerus="yes">
        <source>%1 — in %n minutes</source>
        <translation>
            <numerusform>%1 — in %n Minute</numerusform>
            <numerusform>%1 — in %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 — in %n hours</source>
        <translation>
            <numerusform>%1 — in %n Stunde</numerusform>
            <numerusform>%1 — in %n Stunden</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>…</source>
        <translation>…</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders missed while Datewick was not running</source>
        <translation>
            <numerusform>%n Erinnerung verpasst, während Datewick nicht lief</numerusform>
            <numerusform>%n Erinnerungen verpasst, während Datewick nicht lief</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n reminders at once</source>
        <translation>
            <numerusform>%n Erinnerung auf einmal</numerusform>
            <numerusform>%n Erinnerungen auf einmal</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>%1 is not a regular file (a folder, a device or a pipe), so Datewick does not use it</source>
        <translation>%1 ist keine gewöhnliche Datei (ein Ordner, ein Gerät oder eine Pipe), daher verwendet Datewick sie nicht</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MiB, so Datewick does not read it</source>
        <translation>%1 ist größer als %2 MiB, daher liest Datewick sie nicht</translation>
    </message>
    <message>
        <source>%1 is larger than %2 KiB, so Datewick does not read it</source>
        <translation>%1 ist größer als %2 KiB, daher liest Datewick sie nicht</translation>
    </message>
    <message>
        <source>%1 is a symbolic link to %2, a file of another user, so Datewick does not use it</source>
        <translation>%1 ist ein symbolischer Link auf %2, eine Datei eines anderen Benutzers, daher verwendet Datewick ihn nicht</translation>
    </message>
    <message>
        <source>%1 is a symbolic link of another user, so Datewick does not use it</source>
        <translation>%1 ist ein symbolischer Link eines anderen Benutzers, daher verwendet Datewick ihn nicht</translation>
    </message>
    <message>
        <source>%1 is a symbolic link in %2, a folder other users can change, so Datewick does not use it</source>
        <translation>%1 ist ein symbolischer Link in %2, einem Ordner, den andere Benutzer ändern können, daher verwendet Datewick ihn nicht</translation>
    </message>
    <message>
        <source>%1 is a symbolic link that cannot be read</source>
        <translation>%1 ist ein symbolischer Link, der sich nicht lesen lässt</translation>
    </message>
    <message>
        <source>%1 is a chain of too many symbolic links</source>
        <translation>%1 ist eine Kette aus zu vielen symbolischen Links</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 existiert nicht</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file</source>
        <translation>%1 ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>%1 could not be written: the disk is full</source>
        <translation>%1 konnte nicht geschrieben werden: Der Datenträger ist voll</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the folder %1 is not yours alone, so Datewick keeps nothing in it</source>
        <translation>der Ordner %1 gehört nicht Ihnen allein, daher legt Datewick nichts darin ab</translation>
    </message>
    <message>
        <source>the disk holding %1 is full</source>
        <translation>der Datenträger mit %1 ist voll</translation>
    </message>
</context>
<context>
    <name>SecretServiceKeyring</name>
    <message>
        <source>the desktop&apos;s keyring did not answer within %1 seconds</source>
        <translation>der Schlüsselbund der Arbeitsumgebung hat nicht innerhalb von %1 Sekunden geantwortet</translation>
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
    <message>
        <source>%1 is a folder, not a file</source>
        <translation>%1 ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>%1 is read-only</source>
        <translation>%1 ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the folder %1 is read-only</source>
        <translation>der Ordner %1 ist schreibgeschützt</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1; Datewick runs with the default settings and leaves the file as it is</source>
        <translation>%1; Datewick läuft mit den Standardeinstellungen und lässt die Datei, wie sie ist</translation>
    </message>
</context>
<context>
    <name>SettingsFolder</name>
    <message>
        <source>The folder %1 for the settings cannot be made.</source>
        <translation>Der Ordner %1 für die Einstellungen kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>the folder %1 is not yours alone (it belongs to another user, others may write in it, or it is a link to such a folder), so Datewick does not use the files in it</source>
        <translation>der Ordner %1 gehört nicht Ihnen allein (er gehört einem anderen Benutzer, andere dürfen darin schreiben, oder er ist ein Link auf einen solchen Ordner), daher verwendet Datewick die Dateien darin nicht</translation>
    </message>
</context>
<context>
    <name>SettingsWarning</name>
    <message>
        <source>Datewick</source>
        <translation>Datewick</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datewick cannot save its settings&lt;/b&gt;: %1.&lt;p&gt;Until this is mended, the window&apos;s place and size and the account you connect are lost when Datewick ends.&lt;/p&gt;</source>
        <translation>&lt;b&gt;Datewick kann seine Einstellungen nicht speichern&lt;/b&gt;: %1.&lt;p&gt;Bis das behoben ist, gehen Lage und Größe des Fensters und das verbundene Konto verloren, wenn Datewick endet.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The disk is full&lt;/b&gt;: %1.&lt;p&gt;Datewick keeps the last good copies of its files; what it could not save is lost when it ends.&lt;/p&gt;</source>
        <translation>&lt;b&gt;Der Datenträger ist voll&lt;/b&gt;: %1.&lt;p&gt;Datewick behält die letzten guten Fassungen seiner Dateien; was es nicht speichern konnte, geht verloren, wenn es endet.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>SourceFactory</name>
    <message>
        <source>Settings.ini names a kind of calendar Datewick does not know (&quot;%1&quot;): use google, caldav or ical.</source>
        <translation>Settings.ini nennt eine Kalenderart, die Datewick nicht kennt („%1“): Verwenden Sie google, caldav oder ical.</translation>
    </message>
</context>
<context>
    <name>SourceModuleLoader</name>
    <message>
        <source>Datewick&apos;s network part, %1, could not be loaded: %2</source>
        <translation>Der Netzwerkteil von Datewick, %1, konnte nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>Datewick&apos;s network part, %1, is missing (looked for in %2). Install Datewick again to connect to a calendar.</source>
        <translation>Der Netzwerkteil von Datewick, %1, fehlt (gesucht in %2). Installieren Sie Datewick erneut, um einen Kalender zu verbinden.</translation>
    </message>
</context>
<context>
    <name>SubscriptionSource</name>
    <message>
        <source>Calendar file %1</source>
        <translation>Kalenderdatei %1</translation>
    </message>
    <message>
        <source>The calendar file cannot be read: %1.</source>
        <translation>Die Kalenderdatei kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>Calendar address at %1</source>
        <translation>Kalenderadresse auf %1</translation>
    </message>
    <message>
        <source>Calendar address</source>
        <translation>Kalenderadresse</translation>
    </message>
    <message>
        <source>The server sent the calendar on to another address (on %1), which Datewick does not follow: only secure addresses on the same server are followed.</source>
        <translation>Der Server hat den Kalender an eine andere Adresse (auf %1) weitergeleitet, der Datewick nicht folgt: Nur sicheren Adressen auf demselben Server wird gefolgt.</translation>
    </message>
    <message>
        <source>an unknown server</source>
        <translation>einem unbekannten Server</translation>
    </message>
    <message>
        <source>The server sent the calendar on more than %1 times.</source>
        <translation>Der Server hat den Kalender mehr als %1-mal weitergeleitet.</translation>
    </message>
    <message>
        <source>The calendar arrived incomplete: the connection ended early.</source>
        <translation>Der Kalender kam unvollständig an: Die Verbindung endete zu früh.</translation>
    </message>
    <message>
        <source>There is no calendar at this address on %1 (it answered %2).</source>
        <translation>Unter dieser Adresse auf %1 gibt es keinen Kalender (Antwort: %2).</translation>
    </message>
    <message>
        <source>%1 refused access to the calendar (it answered 403 Forbidden).</source>
        <translation>%1 hat den Zugriff auf den Kalender verweigert (Antwort: 403 Forbidden).</translation>
    </message>
    <message>
        <source>%1 answered %2 %3 instead of the calendar.</source>
        <translation>%1 antwortete mit %2 %3 statt mit dem Kalender.</translation>
    </message>
    <message>
        <source>The calendar file %1 does not exist.</source>
        <translation>Die Kalenderdatei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The calendar is empty: no iCalendar data arrived.</source>
        <translation>Der Kalender ist leer: Es kamen keine iCalendar-Daten an.</translation>
    </message>
    <message>
        <source>A web page arrived instead of a calendar: the address may be wrong, or the server wants you to sign in.</source>
        <translation>Statt eines Kalenders kam eine Webseite an: Die Adresse ist vielleicht falsch, oder der Server verlangt eine Anmeldung.</translation>
    </message>
    <message>
        <source>The calendar arrived incomplete: it does not end as iCalendar data ends.</source>
        <translation>Der Kalender kam unvollständig an: Er endet nicht so, wie iCalendar-Daten enden.</translation>
    </message>
    <message>
        <source>This is not a calendar Datewick can read: %1</source>
        <translation>Dies ist kein Kalender, den Datewick lesen kann: %1</translation>
    </message>
    <message>
        <source>This is not an iCalendar file: it does not begin with BEGIN:VCALENDAR.</source>
        <translation>Dies ist keine iCalendar-Datei: Sie beginnt nicht mit BEGIN:VCALENDAR.</translation>
    </message>
    <message>
        <source>What arrived is not an iCalendar calendar: it does not begin with BEGIN:VCALENDAR.</source>
        <translation>Was angekommen ist, ist kein iCalendar-Kalender: Es beginnt nicht mit BEGIN:VCALENDAR.</translation>
    </message>
    <message>
        <source>The calendar file has not been read yet.</source>
        <translation>Die Kalenderdatei wurde noch nicht gelesen.</translation>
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
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiterer</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Today, %1</source>
        <translation>Heute, %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 (not yet saved)</source>
        <translation>%1 (noch nicht gespeichert)</translation>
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
<context>
    <name>UnavailableSource</name>
    <message>
        <source>No calendar connected</source>
        <translation>Kein Kalender verbunden</translation>
    </message>
</context>
<context>
    <name>Agenda</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>Morgen</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>Ganztägig</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>ab %1</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>bis %1</translation>
    </message>
    <message numerus="yes">
        <source>Next: %1 at %2, in %n minutes</source>
        <translation>
            <numerusform>Als Nächstes: %1 um %2, in %n Minute</numerusform>
            <numerusform>Als Nächstes: %1 um %2, in %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Next: %1 at %2, in about %n hours</source>
        <translation>
            <numerusform>Als Nächstes: %1 um %2, in etwa %n Stunde</numerusform>
            <numerusform>Als Nächstes: %1 um %2, in etwa %n Stunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AgendaPopup</name>
    <message>
        <source>Coming up</source>
        <translation>Demnächst</translation>
    </message>
    <message numerus="yes">
        <source>Coming up in the next %n days</source>
        <translation>
            <numerusform>Demnächst, am nächsten %n Tag</numerusform>
            <numerusform>Demnächst, in den nächsten %n Tagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Nothing in the next %n days</source>
        <translation>
            <numerusform>Nichts am nächsten %n Tag</numerusform>
            <numerusform>Nichts in den nächsten %n Tagen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (now)</source>
        <translation>%1 (jetzt)</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
</context>
<context>
    <name>EventDetails</name>
    <message>
        <source>every day</source>
        <translation>jeden Tag</translation>
    </message>
    <message numerus="yes">
        <source>every %n days</source>
        <translation>
            <numerusform>alle %n Tage</numerusform>
            <numerusform>alle %n Tage</numerusform>
        </translation>
    </message>
    <message>
        <source>every week on %1</source>
        <translation>jede Woche am %1</translation>
    </message>
    <message numerus="yes">
        <source>every %n weeks on %1</source>
        <translation>
            <numerusform>alle %n Wochen am %1</numerusform>
            <numerusform>alle %n Wochen am %1</numerusform>
        </translation>
    </message>
    <message>
        <source>every week</source>
        <translation>jede Woche</translation>
    </message>
    <message numerus="yes">
        <source>every %n weeks</source>
        <translation>
            <numerusform>alle %n Wochen</numerusform>
            <numerusform>alle %n Wochen</numerusform>
        </translation>
    </message>
    <message>
        <source>every month on the first %1</source>
        <translation>jeden Monat am ersten %1</translation>
    </message>
    <message>
        <source>every month on the second %1</source>
        <translation>jeden Monat am zweiten %1</translation>
    </message>
    <message>
        <source>every month on the third %1</source>
        <translation>jeden Monat am dritten %1</translation>
    </message>
    <message>
        <source>every month on the fourth %1</source>
        <translation>jeden Monat am vierten %1</translation>
    </message>
    <message>
        <source>every month on the last %1</source>
        <translation>jeden Monat am letzten %1</translation>
    </message>
    <message>
        <source>every month on its last day</source>
        <translation>jeden Monat am letzten Tag</translation>
    </message>
    <message>
        <source>every month on day %1</source>
        <translation>jeden Monat am %1.</translation>
    </message>
    <message>
        <source>every month</source>
        <translation>jeden Monat</translation>
    </message>
    <message numerus="yes">
        <source>every %n months</source>
        <translation>
            <numerusform>alle %n Monate</numerusform>
            <numerusform>alle %n Monate</numerusform>
        </translation>
    </message>
    <message>
        <source>every year</source>
        <translation>jedes Jahr</translation>
    </message>
    <message numerus="yes">
        <source>every %n years</source>
        <translation>
            <numerusform>alle %n Jahre</numerusform>
            <numerusform>alle %n Jahre</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n hours</source>
        <translation>
            <numerusform>jede Stunde</numerusform>
            <numerusform>alle %n Stunden</numerusform>
        </translation>
    </message>
    <message>
        <source>several times an hour</source>
        <translation>mehrmals in der Stunde</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n times</source>
        <translation>
            <numerusform>%1, %n-mal</numerusform>
            <numerusform>%1, %n-mal</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, until %2</source>
        <translation>%1, bis %2</translation>
    </message>
    <message>
        <source>on several rules</source>
        <translation>nach mehreren Regeln</translation>
    </message>
    <message>
        <source>on several dates</source>
        <translation>an mehreren Tagen</translation>
    </message>
</context>
<context>
    <name>EventView</name>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, %2 – %3</source>
        <translation>%1, %2 – %3</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>%1, %2 – %3 in %4</source>
        <translation>%1, %2 – %3 in %4</translation>
    </message>
    <message>
        <source>%1 – %2 in %3</source>
        <translation>%1 – %2 in %3</translation>
    </message>
    <message>
        <source>At the start</source>
        <translation>Zu Beginn</translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%n Tag</numerusform>
            <numerusform>%n Tage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%n Stunde</numerusform>
            <numerusform>%n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 before</source>
        <translation>%1 vorher</translation>
    </message>
    <message>
        <source>%1 after the start</source>
        <translation>%1 nach Beginn</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Event: %1</source>
        <translation>Termin: %1</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>There</source>
        <translation>Dort</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Wo</translation>
    </message>
    <message>
        <source>Meeting</source>
        <translation>Besprechung</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>&amp;Edit…</source>
        <translation>&amp;Bearbeiten…</translation>
    </message>
    <message>
        <source>&amp;Remove…</source>
        <translation>&amp;Entfernen…</translation>
    </message>
</context>
</TS>
