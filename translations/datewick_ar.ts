<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar_EG">
<context>
    <name>AccountCredentials</name>
    <message>
        <source>%1 asks for a user name and password, but it is not %2, the address entered: Datewick gives the password only to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 asks for a user name and password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the server refused this user name and password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 asks for a user name and password in a way Datewick does not know (it answers Basic and Digest).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 asks for the password. %2 Enter the right one with Edit… in the calendars dialog.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 asks for the password of %2, and Datewick has none: enter it with Edit… in the calendars dialog.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 turned down each answer to its sign-in as out of date (a stale nonce) and asked again: Datewick stopped after %2 tries. Try again later; if it keeps happening, the server&apos;s clock or its sign-in settings are wrong.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 asks for a sign-in Datewick cannot give: Digest with %2 (Datewick answers Basic, and Digest with MD5). Ask the server&apos;s administrator to allow one of those, over https.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AuthService</name>
    <message>
        <source>A login is already under way.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The login was interrupted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service answered the login with &quot;%1 %2&quot; instead of a token.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service&apos;s answer holds no login token.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be removed: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalDavSource</name>
    <message>
        <source>CalDAV at %1</source>
        <translation>CalDAV على %1</translation>
    </message>
    <message>
        <source>CalDAV: %1 at %2</source>
        <translation>CalDAV: %1 على %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished">%1 (%2)</translation>
    </message>
    <message>
        <source>%1 does not answer as a CalDAV server: it names no calendar account at this address or at its well-known CalDAV address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not answer as a CalDAV server: the account has no calendar home.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not answer as a CalDAV server: it lists no calendars.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no calendar with events for this account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 keeps the calendars on %2. Datewick sends the password only to %1, the address entered: enter %3 as the server address instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answered the calendar query with %2 instead of a list of events.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation type="unfinished">
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 lists %2 calendars with events; Datewick shows the first %3, in the order the server lists them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datewick has no password for %1, so it makes no login: enter the password with Edit… in the calendars dialog.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is not yet saved</source>
        <translation>«%1» لم يُحفظ بعد</translation>
    </message>
    <message>
        <source>The server has not listed this calendar yet.</source>
        <translation>لم يُدرج الخادم هذا التقويم بعد.</translation>
    </message>
    <message>
        <source>The server does not let you change the events of this calendar.</source>
        <translation>لا يسمح لك الخادم بتغيير أحداث هذا التقويم.</translation>
    </message>
    <message>
        <source>Someone else changed the event meanwhile.</source>
        <translation>غيّر شخص آخر الحدث في أثناء ذلك.</translation>
    </message>
    <message>
        <source>“%1” was refused: %2</source>
        <translation>رُفض «%1»: %2</translation>
    </message>
    <message>
        <source>%1 The change is kept: send it again or give it up from the menu.</source>
        <translation>%1 التغيير محفوظ: أرسله مرة أخرى أو تخلَّ عنه من القائمة.</translation>
    </message>
    <message>
        <source>Datewick has not fetched this event from the server yet: try again once the calendar has been updated.</source>
        <translation>لم يجلب Datewick هذا الحدث من الخادم بعد: حاول مرة أخرى بعد تحديث التقويم.</translation>
    </message>
</context>
<context>
    <name>CalDavWriter</name>
    <message>
        <source>Someone else changed the event meanwhile, and fetching their version failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The event was saved, but reading it back failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>Previous month</source>
        <translation>الشهر السابق</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>الشهر التالي</translation>
    </message>
    <message>
        <source>About</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>&amp;Refresh events</source>
        <translation>&amp;تحديث الأحداث</translation>
    </message>
    <message>
        <source>&amp;Connect…</source>
        <translation>&amp;ربط تقويم…</translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation>&amp;التفضيلات…</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;حول</translation>
    </message>
    <message>
        <source>C&amp;lose Datewick</source>
        <translation>&amp;إغلاق Datewick</translation>
    </message>
    <message>
        <source>Today: %1, go to today</source>
        <translation>اليوم: %1، انتقل إلى اليوم</translation>
    </message>
    <message>
        <source>Month: %1, choose another</source>
        <translation>الشهر: %1، اختر شهرًا آخر</translation>
    </message>
    <message>
        <source>Year: %1, choose another</source>
        <translation>السنة: %1، اختر سنة أخرى</translation>
    </message>
    <message>
        <source>About Datewick</source>
        <translation>حول Datewick</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datewick&lt;/b&gt; version </source>
        <translation>&lt;b&gt;Datewick&lt;/b&gt; الإصدار </translation>
    </message>
    <message>
        <source>&lt;p&gt;Developed using &lt;a href=&quot;https://www.qt.io/&quot;&gt;Qt </source>
        <translation>&lt;p&gt;طُوِّر باستخدام &lt;a href=&quot;https://www.qt.io/&quot;&gt;إطار عمل Qt </translation>
    </message>
    <message>
        <source> framework&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;Email: &lt;a href=&quot;mailto:%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;البريد الإلكتروني: &lt;a href=&quot;mailto:%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Stop connecting</source>
        <translation>&amp;إيقاف الاتصال</translation>
    </message>
    <message>
        <source>Calen&amp;dars…</source>
        <translation>التقو&amp;يمات…</translation>
    </message>
    <message>
        <source>Calendars</source>
        <translation>التقويمات</translation>
    </message>
    <message>
        <source>Co&amp;ming up</source>
        <translation>ال&amp;قادم</translation>
    </message>
    <message>
        <source>Send &amp;unsaved changes again</source>
        <translation>إرسال التغييرات غير المحفوظة &amp;مجددًا</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>تغييرات غير محفوظة</translation>
    </message>
    <message>
        <source>&amp;Give up unsaved changes…</source>
        <translation>التخلي عن التغييرات &amp;غير المحفوظة…</translation>
    </message>
    <message>
        <source>Give up these changes? They will not reach the calendar.

%1</source>
        <translation>التخلي عن هذه التغييرات؟ لن تصل إلى التقويم.

%1</translation>
    </message>
    <message>
        <source>&amp;New event…</source>
        <translation>حدث &amp;جديد…</translation>
    </message>
</context>
<context>
    <name>CalendarAddress</name>
    <message>
        <source>No calendar address was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file address could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar address could not be read: check it for typing errors.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datewick fetches calendars from other machines only over https:// (or webcal://), never in the clear.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datewick reads calendar addresses that start with https:// or webcal://, and calendar files.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalendarData</name>
    <message>
        <source>The calendar is empty: it holds no iCalendar data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is a web page, not a calendar in iCalendar format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is not a calendar in iCalendar format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar is incomplete: it stops before its end (END:VCALENDAR).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar could not be read as iCalendar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation type="unfinished">%1: %2. {1:?}</translation>
    </message>
    <message>
        <source>Repeating events in the %1 calendar cannot be followed here; only their first date is shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A repeating event follows a rule that can never occur; only its first date is shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n repeating events follow rules that can never occur; only their first dates are shown</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>A repeating event costs too much to follow further; what was found of it is shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n repeating events cost too much to follow further; what was found of them is shown</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>A line longer than 1 MiB was left out, with the event that held it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n lines longer than 1 MiB were left out, with the events that held them.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>A time written with a digit missing was read as UTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n events have times written with a digit missing; they were read as UTC</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CalendarFileWriter</name>
    <message>
        <source>%1 is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You may not change %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You may not change the folder of %1, where Datewick writes its new copy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds no calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a calendar in it is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a line in it is too long to be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an event in it is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datewick could not read all of %1, so it does not change the file: what it set aside would be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The event was removed from %1 meanwhile, so Datewick did not change it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The event was changed in %1 meanwhile, so Datewick did not write over it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datewick does not change %1: %2, and what it could not read would be lost.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalendarList</name>
    <message>
        <source>it names no kind (Kind=ical, caldav or google)</source>
        <translation>لا يذكر نوعًا (Kind=ical أو caldav أو google)</translation>
    </message>
    <message>
        <source>its kind &quot;%1&quot; is not known</source>
        <translation>نوعه «%1» غير معروف</translation>
    </message>
    <message>
        <source>it names no address</source>
        <translation>لا يذكر عنوانًا</translation>
    </message>
    <message>
        <source>it names no user name</source>
        <translation>لا يذكر اسم مستخدم</translation>
    </message>
    <message>
        <source>Calendar %1 in [Sources] of Settings.ini is left out: %2.</source>
        <translation>التقويم %1 في [Sources] من Settings.ini متروك: %2.</translation>
    </message>
    <message>
        <source>Calendar %1 in [Sources] of Settings.ini: the colour &quot;%2&quot; is not #rrggbb; it gets one of its own.</source>
        <translation>التقويم %1 في [Sources] من Settings.ini: اللون «%2» ليس ‎#rrggbb؛ يُعطى لونًا خاصًا به.</translation>
    </message>
    <message>
        <source>[Sources] of Settings.ini holds %1 calendars; only the first %2 are shown, the others are kept in the file as they are.</source>
        <translation>يحوي [Sources] في Settings.ini عدد %1 من التقويمات؛ يظهر أول %2 منها فقط، ويبقى الباقي في الملف كما هو.</translation>
    </message>
    <message>
        <source>%1 calendars in [Sources] of Settings.ini lie past its size=%2 and are left out; they are kept in the file as they are.</source>
        <translation>%1 من التقويمات في [Sources] من Settings.ini تقع بعد size=%2 فتُترك؛ وتبقى في الملف كما هي.</translation>
    </message>
</context>
<context>
    <name>CalendarService</name>
    <message>
        <source>A login is already under way.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session request was interrupted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalendarSet</name>
    <message>
        <source>Not connected: the password is not remembered.</source>
        <translation>غير متصل: كلمة المرور غير محفوظة.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>1 calendar</source>
        <translation>تقويم واحد</translation>
    </message>
    <message>
        <source>%1 calendars</source>
        <translation>التقويمات: %1</translation>
    </message>
    <message>
        <source>%1 (%2 hidden)</source>
        <translation>%1 (%2 مخفية)</translation>
    </message>
    <message>
        <source>%1, updated %2</source>
        <translation>%1، حُدّثت %2</translation>
    </message>
    <message>
        <source>%1, not updated yet</source>
        <translation>%1، لم تُحدَّث بعد</translation>
    </message>
    <message>
        <source>The password is not remembered, so Datewick makes no login: enter it with Edit… in the calendars dialog, and tick Remember me to keep it.</source>
        <translation>كلمة المرور غير محفوظة، لذا لا يسجّل Datewick الدخول: أدخلها عبر «تحرير…» في نافذة التقويمات، وضع علامة على «تذكرني» للاحتفاظ بها.</translation>
    </message>
    <message>
        <source>%1 Datewick makes no login without it: enter the password again with Edit… in the calendars dialog.</source>
        <translation>%1 لا يسجّل Datewick الدخول دونها: أدخل كلمة المرور مرة أخرى عبر «تحرير…» في نافذة التقويمات.</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 على %2</translation>
    </message>
    <message>
        <source>The server has not listed its calendars yet.</source>
        <translation>لم يُدرج الخادم تقويماته بعد.</translation>
    </message>
    <message>
        <source>1 change not yet saved</source>
        <translation>تغيير واحد لم يُحفظ بعد</translation>
    </message>
    <message>
        <source>This calendar is no longer in the list.</source>
        <translation>لم يعد هذا التقويم في القائمة.</translation>
    </message>
    <message>
        <source>Not connected yet.</source>
        <translation>لم يتصل بعد.</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1؛ %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1، %2</translation>
    </message>
    <message>
        <source>%1 changes not yet saved</source>
        <translation>تغييرات لم تُحفظ بعد: %1</translation>
    </message>
</context>
<context>
    <name>CalendarsDialog</name>
    <message>
        <source>Calendars</source>
        <translation>التقويمات</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>التقويم</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>State</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>&amp;Add…</source>
        <translation>إ&amp;ضافة…</translation>
    </message>
    <message>
        <source>&amp;Edit…</source>
        <translation>ت&amp;حرير…</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>إ&amp;زالة</translation>
    </message>
    <message>
        <source>CalDAV account</source>
        <translation>حساب CalDAV</translation>
    </message>
    <message>
        <source>Google (classic)</source>
        <translation>Google (التقليدي)</translation>
    </message>
    <message>
        <source>Calendar file</source>
        <translation>ملف تقويم</translation>
    </message>
    <message>
        <source>Calendar address</source>
        <translation>عنوان تقويم</translation>
    </message>
    <message>
        <source>Shown: uncheck to hide it</source>
        <translation>ظاهر: أزل العلامة لإخفائه</translation>
    </message>
    <message>
        <source>Hidden: check to show it</source>
        <translation>مخفي: ضع العلامة لإظهاره</translation>
    </message>
    <message>
        <source>%1, shown</source>
        <translation>%1، ظاهر</translation>
    </message>
    <message>
        <source>%1, hidden</source>
        <translation>%1، مخفي</translation>
    </message>
    <message>
        <source>Calendar of the account</source>
        <translation>تقويم من الحساب</translation>
    </message>
    <message>
        <source>Updating…</source>
        <translation>جارٍ التحديث…</translation>
    </message>
    <message>
        <source>Updated %1</source>
        <translation>حُدّث %1</translation>
    </message>
    <message>
        <source>Not updated yet</source>
        <translation>لم يُحدَّث بعد</translation>
    </message>
    <message>
        <source>Last updated %1, shown as then.</source>
        <translation>آخر تحديث %1، ويظهر كما كان حينها.</translation>
    </message>
    <message>
        <source>Remove a calendar</source>
        <translation>إزالة تقويم</translation>
    </message>
    <message>
        <source>Remove the calendar &quot;%1&quot; from Datewick?</source>
        <translation>هل تُزال التقويم «%1» من Datewick؟</translation>
    </message>
    <message>
        <source>Its events are no longer shown; the calendar itself stays as it is, and it can be added again.</source>
        <translation>لن تظهر أحداثه بعد الآن؛ يبقى التقويم نفسه كما هو، ويمكن إضافته مرة أخرى.</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 على %2</translation>
    </message>
    <message>
        <source>No calendar yet: Add… connects a calendar address, a calendar file or an account.</source>
        <translation>لا تقويم بعد: «إضافة…» توصل عنوان تقويم أو ملف تقويم أو حسابًا.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>A small month calendar on the desktop. It keeps its settings in Settings.ini in the folder it is started in, or with --config-folder in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Settings.ini, its lock and the password key in the configuration folder (~/.config/datewick unless XDG_CONFIG_HOME says otherwise) instead of the working folder. The menu entry and the autostart entry start Datewick so.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for the options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectDialog</name>
    <message>
        <source>There is no such file: this reads as a web address, and https:// is put in front of it. Press OK to fetch the calendar from there.</source>
        <translation>لا يوجد ملف بهذا الاسم: يبدو هذا عنوان ويب، فوُضع https:// قبله. اضغط «موافق» لجلب التقويم من هناك.</translation>
    </message>
    <message>
        <source>Google (classic sign-in)</source>
        <translation>Google (تسجيل الدخول التقليدي)</translation>
    </message>
    <message>
        <source>Calendar address (iCal)</source>
        <translation>عنوان تقويم (iCal)</translation>
    </message>
    <message>
        <source>&amp;Connect:</source>
        <translation>&amp;ربط:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>اسم المستخدم:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>كلمة المرور:</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>تذكرني</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>استعراض…</translation>
    </message>
    <message>
        <source>Include timed events</source>
        <translation>تضمين الأحداث المحددة بوقت</translation>
    </message>
    <message>
        <source>Remind of its events</source>
        <translation>التذكير بأحداثه</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>إعدادات الوكيل</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>بدون وكيل</translation>
    </message>
    <message>
        <source>Socks5 Proxy</source>
        <translation>وكيل SOCKS5</translation>
    </message>
    <message>
        <source>Http Proxy</source>
        <translation>وكيل HTTP</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>العنوان:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>المنفذ:</translation>
    </message>
    <message>
        <source>CalDAV server</source>
        <translation>خادم CalDAV</translation>
    </message>
    <message>
        <source>&amp;Address or file:</source>
        <translation>&amp;العنوان أو الملف:</translation>
    </message>
    <message>
        <source>&amp;Server address:</source>
        <translation>&amp;عنوان الخادم:</translation>
    </message>
    <message>
        <source>https://, webcal:// or a .ics file</source>
        <translation>‏https://‎ أو webcal://‎ أو ملف بصيغة ics</translation>
    </message>
    <message>
        <source>https://</source>
        <translation>https://</translation>
    </message>
    <message>
        <source>if the calendar asks for one</source>
        <translation>إن طلبه التقويم</translation>
    </message>
    <message>
        <source>Open a calendar file</source>
        <translation>فتح ملف تقويم</translation>
    </message>
    <message>
        <source>Calendars (*.ics *.ical *.ifb)</source>
        <translation>التقاويم (*.ics *.ical *.ifb)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>كل الملفات (*)</translation>
    </message>
    <message>
        <source>Connect a calendar</source>
        <translation>توصيل تقويم</translation>
    </message>
    <message>
        <source>Enter the user name of the Google account.</source>
        <translation>أدخل اسم المستخدم لحساب Google.</translation>
    </message>
    <message>
        <source>Enter the password of the Google account.</source>
        <translation>أدخل كلمة المرور لحساب Google.</translation>
    </message>
    <message>
        <source>Enter the address of the CalDAV server.</source>
        <translation>أدخل عنوان خادم CalDAV.</translation>
    </message>
    <message>
        <source>Enter your user name on the CalDAV server.</source>
        <translation>أدخل اسم المستخدم الخاص بك على خادم CalDAV.</translation>
    </message>
    <message>
        <source>Enter the calendar&apos;s address, or choose a file with Browse…</source>
        <translation>أدخل عنوان التقويم، أو اختر ملفًا بالزر «استعراض…».</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>الا&amp;سم:</translation>
    </message>
    <message>
        <source>C&amp;hoose…</source>
        <translation>ا&amp;ختيار…</translation>
    </message>
    <message>
        <source>Colo&amp;ur:</source>
        <translation>الل&amp;ون:</translation>
    </message>
    <message>
        <source>Edit a calendar</source>
        <translation>تحرير تقويم</translation>
    </message>
    <message>
        <source>The calendar&apos;s colour</source>
        <translation>لون التقويم</translation>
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
        <translation>&lt;b&gt;لا يستطيع Datewick الاتصال بتقويم.&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datewick&lt;/b&gt; requires SSL support <byte value="xd"/>
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to connect with Google!</source>
        <translation>للاتصال بـ Google!</translation>
    </message>
    <message>
        <source>Fetching the calendar from %1…</source>
        <translation>جارٍ جلب التقويم من %1…</translation>
    </message>
    <message>
        <source>the Google account %1</source>
        <translation>حساب Google ‏%1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Google connection error: &lt;/b&gt;</source>
        <translation>&lt;b&gt;خطأ في الاتصال بـ Google: &lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The account is not remembered.&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;لن يُحفَظ الحساب.&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;This login uses the password as typed.</source>
        <translation>&lt;br&gt;يستخدم تسجيل الدخول هذا كلمة المرور كما كُتبت.</translation>
    </message>
    <message>
        <source>&lt;b&gt;The calendar could not be connected: &lt;/b&gt;</source>
        <translation>&lt;b&gt;تعذّر ربط التقويم: &lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The calendar&apos;s account is not remembered.&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;لن يُحفَظ حساب التقويم.&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;This calendar is in the list already.&lt;/b&gt;</source>
        <translation>&lt;b&gt;هذا التقويم موجود في القائمة بالفعل.&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>DavClient</name>
    <message>
        <source>The server address is not a valid web address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datewick connects to %1 only over https: plain http would show the password to anyone on the way.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server address must begin with https://.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another host (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another port (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another address (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished">%1: %2</translation>
    </message>
    <message>
        <source>%1 redirected to no valid address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 redirected to %2; Datewick does not follow it with your password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 redirected too many times.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 refused access to the calendars (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has nothing at this address (%2); check the server address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 failed with an error of its own (%2); try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 refused the request (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be reached.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DavMultiStatus</name>
    <message>
        <source>The server&apos;s answer is not a WebDAV multistatus document.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s answer is not well-formed XML (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DayPopup</name>
    <message>
        <source>All day</source>
        <translation>طوال اليوم</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Undo: %1</source>
        <translation>&amp;تراجع: %1</translation>
    </message>
    <message>
        <source>%1, not yet saved</source>
        <translation>%1، لم يُحفظ بعد</translation>
    </message>
    <message>
        <source>&amp;New event…</source>
        <translation>حدث &amp;جديد…</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>تراجع: %1</translation>
    </message>
    <message>
        <source>Enter opens the event, Delete removes it.</source>
        <translation>Enter يفتح الحدث، وDelete يحذفه.</translation>
    </message>
    <message>
        <source>Not yet saved. Enter opens the event, Delete removes it.</source>
        <translation>لم يُحفظ بعد. Enter يفتح الحدث، وDelete يحذفه.</translation>
    </message>
    <message>
        <source>not yet saved</source>
        <translation>لم يُحفظ بعد</translation>
    </message>
</context>
<context>
    <name>DaysTable</name>
    <message>
        <source>Week %1</source>
        <translation>الأسبوع %1</translation>
    </message>
    <message>
        <source>The page shown before</source>
        <translation>الصفحة المعروضة سابقًا</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Snooze 5 minutes</source>
        <translation type="unfinished">غفوة 5 دقائق</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished">تجاهل</translation>
    </message>
</context>
<context>
    <name>EventEditor</name>
    <message>
        <source>The event ends before it starts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holds no calendar to add the event to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The event is no longer in the calendar.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EventForm</name>
    <message>
        <source>&amp;All day</source>
        <translation>&amp;طوال اليوم</translation>
    </message>
    <message>
        <source>A&amp;pplies to:</source>
        <translation>&amp;ينطبق على:</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>موعد</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Dentist</source>
        <translation>طبيب الأسنان</translation>
    </message>
    <message>
        <source>%1 (read only)</source>
        <translation>%1 (للقراءة فقط)</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>التقويم</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>طوال اليوم</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>تاريخ البدء</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>وقت البدء</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>تاريخ الانتهاء</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>وقت الانتهاء</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>المكان</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation>التكرار</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>التذكير</translation>
    </message>
    <message>
        <source>None</source>
        <translation>بلا</translation>
    </message>
    <message>
        <source>At the start</source>
        <translation>عند البدء</translation>
    </message>
    <message>
        <source>5 minutes before</source>
        <translation>قبل ٥ دقائق</translation>
    </message>
    <message>
        <source>15 minutes before</source>
        <translation>قبل ١٥ دقيقة</translation>
    </message>
    <message>
        <source>30 minutes before</source>
        <translation>قبل ٣٠ دقيقة</translation>
    </message>
    <message>
        <source>1 hour before</source>
        <translation>قبل ساعة</translation>
    </message>
    <message>
        <source>1 day before</source>
        <translation>قبل يوم</translation>
    </message>
    <message>
        <source>Applies to</source>
        <translation>ينطبق على</translation>
    </message>
    <message>
        <source>This occurrence</source>
        <translation>هذا الموعد فقط</translation>
    </message>
    <message>
        <source>All occurrences</source>
        <translation>كل مواعيد السلسلة</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>مشكلة</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;العنوان:</translation>
    </message>
    <message>
        <source>&amp;Calendar:</source>
        <translation>&amp;التقويم:</translation>
    </message>
    <message>
        <source>&amp;Starts:</source>
        <translation>&amp;يبدأ:</translation>
    </message>
    <message>
        <source>&amp;Ends:</source>
        <translation>&amp;ينتهي:</translation>
    </message>
    <message>
        <source>&amp;Location:</source>
        <translation>&amp;المكان:</translation>
    </message>
    <message>
        <source>&amp;Notes:</source>
        <translation>&amp;ملاحظات:</translation>
    </message>
    <message>
        <source>&amp;Repeats:</source>
        <translation>&amp;التكرار:</translation>
    </message>
    <message>
        <source>Re&amp;minder:</source>
        <translation>&amp;التذكير:</translation>
    </message>
    <message>
        <source>Give the event a title.</source>
        <translation>أعطِ الموعد عنوانًا.</translation>
    </message>
    <message>
        <source>No calendar here can be written to.</source>
        <translation>لا يمكن الكتابة في أي تقويم هنا.</translation>
    </message>
    <message>
        <source>The event must end after it starts.</source>
        <translation>يجب أن ينتهي الموعد بعد بدئه.</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>أبدًا</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>كل يوم</translation>
    </message>
    <message>
        <source>Every week on %1</source>
        <translation>كل أسبوع يوم %1</translation>
    </message>
    <message>
        <source>Every month on day %1</source>
        <translation>كل شهر في اليوم %1</translation>
    </message>
    <message>
        <source>Every year on %1</source>
        <translation>كل سنة في %1</translation>
    </message>
    <message>
        <source>MMMM d</source>
        <comment>day of a yearly event</comment>
        <translation>d MMMM</translation>
    </message>
    <message>
        <source>As set elsewhere</source>
        <translation>كما ضُبط في مكان آخر</translation>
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
        <translation>&lt;b&gt;لم يتصل Datewick عند البدء.&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;Connect again with the G button.</source>
        <translation>&lt;br&gt;اتصل مرة أخرى بالزر G.</translation>
    </message>
    <message>
        <source>Fetching the calendar from %1…</source>
        <translation>جارٍ جلب التقويم من %1…</translation>
    </message>
    <message>
        <source>Right-click the calendar to cancel.</source>
        <translation>انقر التقويم بالزر الأيمن للإلغاء.</translation>
    </message>
    <message>
        <source>Connected now: %1</source>
        <translation>متصل الآن: %1</translation>
    </message>
    <message>
        <source>Connect a calendar</source>
        <translation>توصيل تقويم</translation>
    </message>
    <message>
        <source>No calendar connected</source>
        <translation>لا تقويم متصل</translation>
    </message>
    <message>
        <source>Last updated: %1</source>
        <translation>آخر تحديث: %1</translation>
    </message>
    <message>
        <source>Not updated yet</source>
        <translation>لم يُحدَّث بعد</translation>
    </message>
    <message>
        <source>Last error: %1</source>
        <translation>آخر خطأ: %1</translation>
    </message>
</context>
<context>
    <name>EventSource</name>
    <message>
        <source>Connecting was interrupted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A calendar address is read only: it is published for reading.</source>
        <translation>عنوان التقويم للقراءة فقط: إنه منشور للقراءة.</translation>
    </message>
    <message>
        <source>Datewick only reads this calendar.</source>
        <translation>يقرأ Datewick هذا التقويم فقط.</translation>
    </message>
    <message>
        <source>The classic account is read only in Datewick.</source>
        <translation>الحساب الكلاسيكي للقراءة فقط في Datewick.</translation>
    </message>
    <message>
        <source>There is nothing to choose between any more.</source>
        <translation>لم يعد هناك ما يُختار بينه.</translation>
    </message>
</context>
<context>
    <name>EventWriting</name>
    <message>
        <source>Datewick has not read this event from its calendar yet: it can be changed once the calendar has been updated.</source>
        <translation>لم يقرأ Datewick هذا الحدث من تقويمه بعد: يمكن تغييره بعد تحديث التقويم.</translation>
    </message>
    <message>
        <source>the event</source>
        <translation>الحدث</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>نسختك</translation>
    </message>
    <message>
        <source>This &amp;occurrence</source>
        <translation>هذا &amp;الموعد فقط</translation>
    </message>
    <message>
        <source>Someone else removed “%1” from the calendar meanwhile.</source>
        <translation>حذف شخص آخر «%1» من التقويم في أثناء ذلك.</translation>
    </message>
    <message>
        <source>(removed)</source>
        <translation>(محذوف)</translation>
    </message>
    <message>
        <source>In the calendar now</source>
        <translation>في التقويم الآن</translation>
    </message>
    <message>
        <source>The event was not saved.</source>
        <translation>لم يُحفظ الحدث.</translation>
    </message>
    <message>
        <source>&amp;Take theirs</source>
        <translation>&amp;اعتماد نسختهم</translation>
    </message>
    <message>
        <source>Yours:</source>
        <translation>نسختك:</translation>
    </message>
    <message>
        <source>The series of this event is no longer in its calendar.</source>
        <translation>لم تعد سلسلة هذا الحدث في تقويمها.</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>حدث</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;حذف</translation>
    </message>
    <message>
        <source>Invitations are answered in your mail calendar.</source>
        <translation>يُرد على الدعوات في تقويم بريدك.</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>من %1 إلى %2</translation>
    </message>
    <message>
        <source>In the calendar now:</source>
        <translation>في التقويم الآن:</translation>
    </message>
    <message>
        <source>“%1” repeats. Remove this occurrence only, or all of them?</source>
        <translation>«%1» يتكرر. أتحذف هذا الموعد فقط أم كل المواعيد؟</translation>
    </message>
    <message>
        <source>Remove “%1”?</source>
        <translation>أتحذف «%1»؟</translation>
    </message>
    <message>
        <source>Datewick has not read this event from its calendar yet: it can be removed once the calendar has been updated.</source>
        <translation>لم يقرأ Datewick هذا الحدث من تقويمه بعد: يمكن حذفه بعد تحديث التقويم.</translation>
    </message>
    <message>
        <source>Changed meanwhile</source>
        <translation>تغيّر في أثناء ذلك</translation>
    </message>
    <message>
        <source>Remove event</source>
        <translation>حذف الحدث</translation>
    </message>
    <message>
        <source>The event was not saved: %1</source>
        <translation>لم يُحفظ الحدث: %1</translation>
    </message>
    <message>
        <source>&amp;All occurrences</source>
        <translation>&amp;كل المواعيد</translation>
    </message>
    <message>
        <source>Someone else changed “%1” meanwhile. Nothing has been written over: choose which version stays.</source>
        <translation>غيّر شخص آخر «%1» في أثناء ذلك. لم يُكتب فوق شيء: اختر النسخة التي تبقى.</translation>
    </message>
    <message>
        <source>&amp;Keep mine</source>
        <translation>&amp;الإبقاء على نسختي</translation>
    </message>
</context>
<context>
    <name>Gadget</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>GoogleSource</name>
    <message>
        <source>Google account %1</source>
        <translation>حساب Google %1</translation>
    </message>
</context>
<context>
    <name>NetworkFailure</name>
    <message>
        <source>The server %1 was not found. Check the address and the network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 refused the connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 closed the connection before its answer had arrived.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not speak https at this address: it answered in plain http. Check the address (its port, above all).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not prove that it is the server it claims to be, so nothing was fetched (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy did not pass the request on to %1 (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be reached (%2).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordKeeper</name>
    <message>
        <source>No password is stored, neither in Settings.ini nor in the desktop&apos;s keyring.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No password is stored in Settings.ini, and the desktop&apos;s keyring, which may hold it, cannot be used: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password is longer than %1 characters, more than any server takes, so Datewick does not send it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password in the desktop&apos;s keyring cannot be used: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordKey</name>
    <message>
        <source>The folder %1 of the password key file belongs to another user, so the key in it is not used. Make it yours: chown &quot;$USER&quot; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 of the password key file can be changed by other users, so the key in it is not used. Make it yours alone: chmod 700 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password key file %1 is not a regular file, so it is not used. Remove it and enter the password again: a new key file is made then.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password key file %1 belongs to another user, so it is not used. Make it yours: chown &quot;$USER&quot; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password key file %1 can be read or changed by other users, so it is not used. Make it yours alone: chmod 600 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DATEWICK_PASSWORD_KEY is set but is not 32 hex digits, so no password is stored or read. Set it to the key&apos;s 32 hex digits, or unset it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password key chosen when Datewick was built is not 32 hex digits, so no password is stored or read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no folder for the password key file, so no password is stored or read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password key file %1 is missing, so the stored password cannot be read. Put the file back, or enter the password again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password key file %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password key file %1 does not hold a key of 32 hex digits. Mend it, or remove it and enter the password again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 for the password key file cannot be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password key file %1 cannot be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordSealing</name>
    <message>
        <source>The password holds a character beyond Latin-1 (above U+00FF), which the stored form cannot keep.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stored password is damaged: it is not a list of numbers from 0 to 255.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreferencesDialog</name>
    <message>
        <source>1 hour</source>
        <translation>ساعة واحدة</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 ساعات</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 دقيقة</translation>
    </message>
    <message>
        <source>Datewick Preferences</source>
        <translation>تفضيلات Datewick</translation>
    </message>
    <message>
        <source>As the locale says (%1)</source>
        <translation>حسب إعدادات اللغة (%1)</translation>
    </message>
    <message>
        <source>Show week numbers</source>
        <translation>إظهار أرقام الأسابيع</translation>
    </message>
    <message>
        <source>Include events with a time of day</source>
        <translation>تضمين الأحداث المحددة بوقت</translation>
    </message>
    <message>
        <source>Start Datewick when I log in</source>
        <translation>تشغيل Datewick عند تسجيل الدخول</translation>
    </message>
    <message>
        <source>Opacity when idle:</source>
        <translation>العتامة عند الخمول:</translation>
    </message>
    <message>
        <source>Weeks begin on:</source>
        <translation>يبدأ الأسبوع يوم:</translation>
    </message>
    <message>
        <source>Fetch events every:</source>
        <translation>جلب الأحداث كل:</translation>
    </message>
    <message>
        <source>Datewick</source>
        <translation>Datewick</translation>
    </message>
    <message>
        <source>Datewick cannot be set to start at login.
%1</source>
        <translation>تعذّر ضبط Datewick ليبدأ عند تسجيل الدخول.
%1</translation>
    </message>
    <message>
        <source>Datewick cannot stop starting at login.
%1</source>
        <translation>تعذّر إيقاف بدء Datewick عند تسجيل الدخول.
%1</translation>
    </message>
    <message>
        <source>At login Datewick now starts with the settings in %1; checking the box switches it to the settings in %2.</source>
        <translation>عند تسجيل الدخول يبدأ Datewick الآن بالإعدادات الموجودة في %1؛ تحديد المربع ينقله إلى الإعدادات الموجودة في %2.</translation>
    </message>
    <message>
        <source>The autostart entry cannot be put back.
%1</source>
        <translation>تعذّرت إعادة مُدخل البدء التلقائي.
%1</translation>
    </message>
    <message>
        <source>Remind me of events that have alarms</source>
        <translation>ذكّرني بالأحداث التي لها تنبيهات</translation>
    </message>
    <message>
        <source>Also remind before timed events without alarms:</source>
        <translation>ذكّرني أيضًا قبل الأحداث المؤقتة التي بلا تنبيهات:</translation>
    </message>
    <message>
        <source> minutes before</source>
        <translation> دقيقة قبلها</translation>
    </message>
</context>
<context>
    <name>ReminderPopup</name>
    <message>
        <source>Snooze 5 minutes</source>
        <translation>غفوة 5 دقائق</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>تجاهل</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>Reminders</name>
    <message>
        <source>%1 — today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 — in %n days</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — in a minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 — in %n minutes</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 — in %n hours</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished">%1: %2 {1,?}</translation>
    </message>
    <message>
        <source>…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n reminders missed while Datewick was not running</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n reminders at once</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>%1 is not a regular file (a folder, a device or a pipe), so Datewick does not use it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is larger than %2 MiB, so Datewick does not read it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is larger than %2 KiB, so Datewick does not read it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a symbolic link to %2, a file of another user, so Datewick does not use it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a symbolic link of another user, so Datewick does not use it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a symbolic link in %2, a folder other users can change, so Datewick does not use it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a symbolic link that cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a chain of too many symbolic links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be written: the disk is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 is not yours alone, so Datewick keeps nothing in it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk holding %1 is full</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SecretServiceKeyring</name>
    <message>
        <source>the desktop&apos;s keyring did not answer within %1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>%1 can be read by other users and cannot be made private (%2), so the password is not stored in it. Make it yours alone: chmod 600 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No password is stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; Datewick runs with the default settings and leaves the file as it is</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsFolder</name>
    <message>
        <source>The folder %1 for the settings cannot be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 is not yours alone (it belongs to another user, others may write in it, or it is a link to such a folder), so Datewick does not use the files in it</source>
        <translation>المجلد %1 ليس لك وحدك (يملكه مستخدم آخر، أو يستطيع غيرك الكتابة فيه، أو هو رابط إلى مجلد كهذا)، لذلك لا يستخدم Datewick الملفات التي فيه</translation>
    </message>
</context>
<context>
    <name>SettingsWarning</name>
    <message>
        <source>&lt;b&gt;Datewick cannot save its settings&lt;/b&gt;: %1.&lt;p&gt;Until this is mended, the window&apos;s place and size and the account you connect are lost when Datewick ends.&lt;/p&gt;</source>
        <translation>&lt;b&gt;لا يستطيع Datewick حفظ إعداداته&lt;/b&gt;: %1.&lt;p&gt;إلى أن يُصلَح هذا، يضيع موضع النافذة وحجمها والحساب الذي توصله عند انتهاء Datewick.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The disk is full&lt;/b&gt;: %1.&lt;p&gt;Datewick keeps the last good copies of its files; what it could not save is lost when it ends.&lt;/p&gt;</source>
        <translation>&lt;b&gt;القرص ممتلئ&lt;/b&gt;: %1.&lt;p&gt;يحتفظ Datewick بآخر نسخ سليمة من ملفاته؛ وما لم يستطع حفظه يضيع عند انتهائه.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Datewick</source>
        <translation>Datewick</translation>
    </message>
</context>
<context>
    <name>SourceFactory</name>
    <message>
        <source>Settings.ini names a kind of calendar Datewick does not know (&quot;%1&quot;): use google, caldav or ical.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SourceModuleLoader</name>
    <message>
        <source>Datewick&apos;s network part, %1, could not be loaded: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datewick&apos;s network part, %1, is missing (looked for in %2). Install Datewick again to connect to a calendar.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubscriptionSource</name>
    <message>
        <source>Calendar file %1</source>
        <translation>ملف التقويم %1</translation>
    </message>
    <message>
        <source>Calendar address at %1</source>
        <translation>عنوان تقويم على %1</translation>
    </message>
    <message>
        <source>Calendar address</source>
        <translation>عنوان تقويم</translation>
    </message>
    <message>
        <source>The server sent the calendar on to another address (on %1), which Datewick does not follow: only secure addresses on the same server are followed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unknown server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server sent the calendar on more than %1 times.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar arrived incomplete: the connection ended early.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no calendar at this address on %1 (it answered %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 refused access to the calendar (it answered 403 Forbidden).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answered %2 %3 instead of the calendar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar file %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar file cannot be read: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar is empty: no iCalendar data arrived.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A web page arrived instead of a calendar: the address may be wrong, or the server wants you to sign in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar arrived incomplete: it does not end as iCalendar data ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is not a calendar Datewick can read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is not an iCalendar file: it does not begin with BEGIN:VCALENDAR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What arrived is not an iCalendar calendar: it does not begin with BEGIN:VCALENDAR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar file has not been read yet.</source>
        <translation>لم يُقرأ ملف التقويم بعد.</translation>
    </message>
</context>
<context>
    <name>Token</name>
    <message>
        <source>Events:</source>
        <translation>الأحداث:</translation>
    </message>
    <message>
        <source>%1, 1 event: %2</source>
        <translation>%1، حدث واحد: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n events: %2</source>
        <translation>
            <numerusform>%1، لا أحداث: %2</numerusform>
            <numerusform>%1، حدث واحد: %2</numerusform>
            <numerusform>%1، حدثان: %2</numerusform>
            <numerusform>%1، %n أحداث: %2</numerusform>
            <numerusform>%1، %n حدثًا: %2</numerusform>
            <numerusform>%1، %n حدث: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
            <numerusform>و%Ln غيرها</numerusform>
        </translation>
    </message>
    <message>
        <source>Today, %1</source>
        <translation>اليوم، %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 (not yet saved)</source>
        <translation>%1 (لم يُحفظ بعد)</translation>
    </message>
</context>
<context>
    <name>TransferLimits</name>
    <message>
        <source>%1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer is larger than %1 and was abandoned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer took longer than %1 s and was abandoned.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnavailableSource</name>
    <message>
        <source>No calendar connected</source>
        <translation>لا يوجد تقويم مرتبط</translation>
    </message>
</context>
<context>
    <name>Agenda</name>
    <message>
        <source>Today</source>
        <translation>اليوم</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>غدًا</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>طوال اليوم</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>من %1</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>حتى %1</translation>
    </message>
    <message numerus="yes">
        <source>Next: %1 at %2, in %n minutes</source>
        <translation>
            <numerusform>التالي: %1 في %2، بعد %Ln دقيقة</numerusform>
            <numerusform>التالي: %1 في %2، بعد دقيقة واحدة</numerusform>
            <numerusform>التالي: %1 في %2، بعد دقيقتين</numerusform>
            <numerusform>التالي: %1 في %2، بعد %Ln دقائق</numerusform>
            <numerusform>التالي: %1 في %2، بعد %Ln دقيقة</numerusform>
            <numerusform>التالي: %1 في %2، بعد %Ln دقيقة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Next: %1 at %2, in about %n hours</source>
        <translation>
            <numerusform>التالي: %1 في %2، بعد نحو %Ln ساعة</numerusform>
            <numerusform>التالي: %1 في %2، بعد نحو ساعة</numerusform>
            <numerusform>التالي: %1 في %2، بعد نحو ساعتين</numerusform>
            <numerusform>التالي: %1 في %2، بعد نحو %Ln ساعات</numerusform>
            <numerusform>التالي: %1 في %2، بعد نحو %Ln ساعة</numerusform>
            <numerusform>التالي: %1 في %2، بعد نحو %Ln ساعة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AgendaPopup</name>
    <message>
        <source>Coming up</source>
        <translation>القادم</translation>
    </message>
    <message numerus="yes">
        <source>Coming up in the next %n days</source>
        <translation>
            <numerusform>القادم في %Ln يوم</numerusform>
            <numerusform>القادم في اليوم التالي</numerusform>
            <numerusform>القادم في اليومين التاليين</numerusform>
            <numerusform>القادم في الأيام الـ%Ln التالية</numerusform>
            <numerusform>القادم في الـ%Ln يومًا التالية</numerusform>
            <numerusform>القادم في الـ%Ln يوم التالية</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Nothing in the next %n days</source>
        <translation>
            <numerusform>لا شيء في %Ln يوم</numerusform>
            <numerusform>لا شيء في اليوم التالي</numerusform>
            <numerusform>لا شيء في اليومين التاليين</numerusform>
            <numerusform>لا شيء في الأيام الـ%Ln التالية</numerusform>
            <numerusform>لا شيء في الـ%Ln يومًا التالية</numerusform>
            <numerusform>لا شيء في الـ%Ln يوم التالية</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (now)</source>
        <translation>%1 (الآن)</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1، %2، %3</translation>
    </message>
</context>
<context>
    <name>EventDetails</name>
    <message>
        <source>every day</source>
        <translation>كل يوم</translation>
    </message>
    <message numerus="yes">
        <source>every %n days</source>
        <translation>
            <numerusform>كل %Ln يوم</numerusform>
            <numerusform>كل يوم</numerusform>
            <numerusform>كل يومين</numerusform>
            <numerusform>كل %Ln أيام</numerusform>
            <numerusform>كل %Ln يومًا</numerusform>
            <numerusform>كل %Ln يوم</numerusform>
        </translation>
    </message>
    <message>
        <source>every week on %1</source>
        <translation>كل أسبوع يوم %1</translation>
    </message>
    <message numerus="yes">
        <source>every %n weeks on %1</source>
        <translation>
            <numerusform>كل %Ln أسبوع يوم %1</numerusform>
            <numerusform>كل أسبوع يوم %1</numerusform>
            <numerusform>كل أسبوعين يوم %1</numerusform>
            <numerusform>كل %Ln أسابيع يوم %1</numerusform>
            <numerusform>كل %Ln أسبوعًا يوم %1</numerusform>
            <numerusform>كل %Ln أسبوع يوم %1</numerusform>
        </translation>
    </message>
    <message>
        <source>every week</source>
        <translation>كل أسبوع</translation>
    </message>
    <message numerus="yes">
        <source>every %n weeks</source>
        <translation>
            <numerusform>كل %Ln أسبوع</numerusform>
            <numerusform>كل أسبوع</numerusform>
            <numerusform>كل أسبوعين</numerusform>
            <numerusform>كل %Ln أسابيع</numerusform>
            <numerusform>كل %Ln أسبوعًا</numerusform>
            <numerusform>كل %Ln أسبوع</numerusform>
        </translation>
    </message>
    <message>
        <source>every month on the first %1</source>
        <translation>كل شهر في أول %1</translation>
    </message>
    <message>
        <source>every month on the second %1</source>
        <translation>كل شهر في ثاني %1</translation>
    </message>
    <message>
        <source>every month on the third %1</source>
        <translation>كل شهر في ثالث %1</translation>
    </message>
    <message>
        <source>every month on the fourth %1</source>
        <translation>كل شهر في رابع %1</translation>
    </message>
    <message>
        <source>every month on the last %1</source>
        <translation>كل شهر في آخر %1</translation>
    </message>
    <message>
        <source>every month on its last day</source>
        <translation>كل شهر في آخر يوم منه</translation>
    </message>
    <message>
        <source>every month on day %1</source>
        <translation>كل شهر في اليوم %1</translation>
    </message>
    <message>
        <source>every month</source>
        <translation>كل شهر</translation>
    </message>
    <message numerus="yes">
        <source>every %n months</source>
        <translation>
            <numerusform>كل %Ln شهر</numerusform>
            <numerusform>كل شهر</numerusform>
            <numerusform>كل شهرين</numerusform>
            <numerusform>كل %Ln أشهر</numerusform>
            <numerusform>كل %Ln شهرًا</numerusform>
            <numerusform>كل %Ln شهر</numerusform>
        </translation>
    </message>
    <message>
        <source>every year</source>
        <translation>كل سنة</translation>
    </message>
    <message numerus="yes">
        <source>every %n years</source>
        <translation>
            <numerusform>كل %Ln سنة</numerusform>
            <numerusform>كل سنة</numerusform>
            <numerusform>كل سنتين</numerusform>
            <numerusform>كل %Ln سنوات</numerusform>
            <numerusform>كل %Ln سنة</numerusform>
            <numerusform>كل %Ln سنة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>every %n hours</source>
        <translation>
            <numerusform>كل %Ln ساعة</numerusform>
            <numerusform>كل ساعة</numerusform>
            <numerusform>كل ساعتين</numerusform>
            <numerusform>كل %Ln ساعات</numerusform>
            <numerusform>كل %Ln ساعة</numerusform>
            <numerusform>كل %Ln ساعة</numerusform>
        </translation>
    </message>
    <message>
        <source>several times an hour</source>
        <translation>عدة مرات في الساعة</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n times</source>
        <translation>
            <numerusform>%1، %Ln مرة</numerusform>
            <numerusform>%1، مرة واحدة</numerusform>
            <numerusform>%1، مرتين</numerusform>
            <numerusform>%1، %Ln مرات</numerusform>
            <numerusform>%1، %Ln مرة</numerusform>
            <numerusform>%1، %Ln مرة</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, until %2</source>
        <translation>%1، حتى %2</translation>
    </message>
    <message>
        <source>on several rules</source>
        <translation>وفق عدة قواعد</translation>
    </message>
    <message>
        <source>on several dates</source>
        <translation>في عدة تواريخ</translation>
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
        <translation>%1، %2</translation>
    </message>
    <message>
        <source>%1, %2 – %3</source>
        <translation>%1، %2 – %3</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 بتوقيت %2</translation>
    </message>
    <message>
        <source>%1, %2 – %3 in %4</source>
        <translation>%1، %2 – %3 بتوقيت %4</translation>
    </message>
    <message>
        <source>%1 – %2 in %3</source>
        <translation>%1 – %2 بتوقيت %3</translation>
    </message>
    <message>
        <source>At the start</source>
        <translation>عند البدء</translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%Ln يوم</numerusform>
            <numerusform>يوم واحد</numerusform>
            <numerusform>يومان</numerusform>
            <numerusform>%Ln أيام</numerusform>
            <numerusform>%Ln يومًا</numerusform>
            <numerusform>%Ln يوم</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%Ln ساعة</numerusform>
            <numerusform>ساعة واحدة</numerusform>
            <numerusform>ساعتان</numerusform>
            <numerusform>%Ln ساعات</numerusform>
            <numerusform>%Ln ساعة</numerusform>
            <numerusform>%Ln ساعة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%Ln دقيقة</numerusform>
            <numerusform>دقيقة واحدة</numerusform>
            <numerusform>دقيقتان</numerusform>
            <numerusform>%Ln دقائق</numerusform>
            <numerusform>%Ln دقيقة</numerusform>
            <numerusform>%Ln دقيقة</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 before</source>
        <translation>قبل %1</translation>
    </message>
    <message>
        <source>%1 after the start</source>
        <translation>بعد البدء بـ%1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Event: %1</source>
        <translation>حدث: %1</translation>
    </message>
    <message>
        <source>When</source>
        <translation>متى</translation>
    </message>
    <message>
        <source>There</source>
        <translation>هناك</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>التقويم</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>أين</translation>
    </message>
    <message>
        <source>Meeting</source>
        <translation>الاجتماع</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>الرابط</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>التذكير</translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation>التكرار</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>&amp;Edit…</source>
        <translation>&amp;تعديل…</translation>
    </message>
    <message>
        <source>&amp;Remove…</source>
        <translation>إ&amp;زالة…</translation>
    </message>
</context>
</TS>
