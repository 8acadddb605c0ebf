<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DevicesView</name>
    <message>
        <source>No devices discovered</source>
        <translation>Устройства не найдены</translation>
    </message>
    <message>
        <source>Waiting for nearby devices to connect...</source>
        <translation>Ожидание подключения устройств поблизости…</translation>
    </message>
    <message>
        <source>Ready to share files</source>
        <translation>Готово к обмену файлами</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>Сопряжённые телефоны</translation>
    </message>
    <message>
        <source>No phone is paired. Scan the code in Send from Phone to pair one.</source>
        <translation>Нет сопряжённых телефонов. Отсканируйте код в разделе «Отправить с телефона», чтобы сопрячь телефон.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>Переименовать %1</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Забыть</translation>
    </message>
    <message>
        <source>Forget %1</source>
        <translation>Забыть %1</translation>
    </message>
    <message>
        <source>Always accepted</source>
        <translation>Всегда принимаются</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Удалить %1</translation>
    </message>
    <message>
        <source>Forget Phone</source>
        <translation>Забыть телефон</translation>
    </message>
    <message>
        <source>Forget %1? It must scan the code again to send as a paired phone.</source>
        <translation>Забыть %1? Чтобы снова отправлять как сопряжённый телефон, ему придётся заново отсканировать код.</translation>
    </message>
    <message>
        <source>Rename Phone</source>
        <translation>Переименовать телефон</translation>
    </message>
    <message>
        <source>Remove Address</source>
        <translation>Удалить адрес</translation>
    </message>
    <message>
        <source>Stop always accepting from %1? What it sends next is treated as from any phone that is not paired.</source>
        <translation>Больше не принимать всё от %1? Дальнейшие отправки будут обрабатываться как от любого несопряжённого телефона.</translation>
    </message>
</context>
<context>
    <name>FilesView</name>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>No files received</source>
        <translation>Файлы не получены</translation>
    </message>
    <message>
        <source>Files from connected devices will appear here</source>
        <translation>Здесь появятся файлы с подключённых устройств</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Размер: %1</translation>
    </message>
    <message>
        <source>Missing: moved or deleted outside Pelnor</source>
        <translation>Отсутствует: перемещён или удалён не через Pelnor</translation>
    </message>
    <message>
        <source>Hide details of %1</source>
        <translation>Скрыть сведения о %1</translation>
    </message>
    <message>
        <source>Show details of %1</source>
        <translation>Показать сведения о %1</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Путь</translation>
    </message>
    <message>
        <source>Transfer Speed</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Max Speed</source>
        <translation>Макс. скорость</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>Убрать из списка</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Удалить файл</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1?</source>
        <translation>Удалить %1?</translation>
    </message>
    <message>
        <source>Clear Files List</source>
        <translation>Очистить список файлов</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the files list? This will only remove files from the list, not delete them from your device.</source>
        <translation>Очистить список файлов? Файлы будут только убраны из списка, а не удалены с устройства.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
</context>
<context>
    <name>ListHeader</name>
    <message>
        <source>Clear All</source>
        <translation>Очистить всё</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message numerus="yes">
        <source>Devices, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Устройства, %n устройство</numerusform>
            <numerusform>Устройства, %n устройства</numerusform>
            <numerusform>Устройства, %n устройств</numerusform>
        </translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Сообщения</translation>
    </message>
    <message numerus="yes">
        <source>Messages, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Сообщения, %n сообщение</numerusform>
            <numerusform>Сообщения, %n сообщения</numerusform>
            <numerusform>Сообщения, %n сообщений</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message numerus="yes">
        <source>Files, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Файлы, %n файл</numerusform>
            <numerusform>Файлы, %n файла</numerusform>
            <numerusform>Файлы, %n файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>Общие</translation>
    </message>
    <message numerus="yes">
        <source>Shared, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Общие, %n элемент</numerusform>
            <numerusform>Общие, %n элемента</numerusform>
            <numerusform>Общие, %n элементов</numerusform>
        </translation>
    </message>
    <message>
        <source>Drop to share with your paired phones</source>
        <translation>Отпустите, чтобы поделиться с сопряжёнными телефонами</translation>
    </message>
    <message>
        <source>Please select at least one file</source>
        <translation>Выберите хотя бы один файл</translation>
    </message>
</context>
<context>
    <name>MessagesView</name>
    <message>
        <source>Messages</source>
        <translation>Сообщения</translation>
    </message>
    <message>
        <source>No messages received</source>
        <translation>Сообщения не получены</translation>
    </message>
    <message>
        <source>Messages from connected devices will appear here</source>
        <translation>Здесь появятся сообщения с подключённых устройств</translation>
    </message>
    <message>
        <source>Tap to open link</source>
        <translation>Нажмите, чтобы открыть ссылку</translation>
    </message>
    <message>
        <source>Copy message</source>
        <translation>Копировать сообщение</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Открыть ссылку</translation>
    </message>
    <message>
        <source>Clear Messages</source>
        <translation>Очистить сообщения</translation>
    </message>
    <message>
        <source>Are you sure you want to clear all messages?</source>
        <translation>Очистить все сообщения?</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>New message received</source>
        <translation>Получено новое сообщение</translation>
    </message>
</context>
<context>
    <name>OfferDialog</name>
    <message>
        <source>Android: %1 needs to send files</source>
        <translation>Android: %1 хочет отправить файлы</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Очистить всё</translation>
    </message>
    <message>
        <source>Reject All</source>
        <translation>Отклонить все</translation>
    </message>
    <message>
        <source>Accept Selected</source>
        <translation>Принять выбранные</translation>
    </message>
    <message>
        <source>Confirm Rejection</source>
        <translation>Подтвердите отклонение</translation>
    </message>
    <message>
        <source>Are you sure you want to reject all files?</source>
        <translation>Отклонить все файлы?</translation>
    </message>
    <message>
        <source>Confirm Selection</source>
        <translation>Подтвердите выбор</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to accept %n selected files?</source>
        <translation>
            <numerusform>Принять %n выбранный файл?</numerusform>
            <numerusform>Принять %n выбранных файла?</numerusform>
            <numerusform>Принять %n выбранных файлов?</numerusform>
        </translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Принять</translation>
    </message>
</context>
<context>
    <name>OfferRow</name>
    <message>
        <source>Select %1</source>
        <translation>Выбрать %1</translation>
    </message>
    <message>
        <source>Size: %1
Type: %2</source>
        <translation>Размер: %1
Тип: %2</translation>
    </message>
    <message>
        <source>Accept %1</source>
        <translation>Принять %1</translation>
    </message>
    <message>
        <source>Reject %1</source>
        <translation>Отклонить %1</translation>
    </message>
</context>
<context>
    <name>PreparingDialog</name>
    <message>
        <source>Preparing App Download</source>
        <translation>Подготовка загрузки</translation>
    </message>
    <message>
        <source>Extracting APK file, please wait...</source>
        <translation>Извлечение APK-файла, подождите…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pelnor keeps running</source>
        <translation>Pelnor продолжает работать</translation>
    </message>
    <message>
        <source>It goes on receiving from phones. Quit it from the tray icon&apos;s menu.</source>
        <translation>Он продолжает принимать с телефонов. Закрыть его можно в меню значка в трее.</translation>
    </message>
    <message>
        <source>The history could not be read; a new one was started. The old file: %1</source>
        <translation>Не удалось прочитать историю; начата новая. Старый файл: %1</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1 %2</source>
        <translation>Pelnor — приём %1 %2</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1</source>
        <translation>Pelnor — приём %1</translation>
    </message>
    <message>
        <source>Pelnor — ready</source>
        <translation>Pelnor — готов</translation>
    </message>
    <message>
        <source>Pelnor — starting</source>
        <translation>Pelnor — запуск</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
</context>
<context>
    <name>SendDialog</name>
    <message>
        <source>No Android app is included. Any phone can send from its browser:</source>
        <translation>Приложение для Android не входит в комплект. Любой телефон может отправлять из браузера:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>SendPanel</name>
    <message>
        <source>Send from any phone</source>
        <translation>Отправка с любого телефона</translation>
    </message>
    <message>
        <source>Scan the code with the phone&apos;s camera, or open this address in its browser. No app needed.</source>
        <translation>Отсканируйте код камерой телефона или откройте этот адрес в его браузере. Приложение не нужно.</translation>
    </message>
    <message>
        <source>This computer has no network connection a phone could reach. Connect it to the phone&apos;s Wi-Fi network.</source>
        <translation>У этого компьютера нет сетевого подключения, доступного телефону. Подключите его к сети Wi-Fi телефона.</translation>
    </message>
</context>
<context>
    <name>SenderQuestionDialog</name>
    <message>
        <source>Decline</source>
        <translation>Отклонить</translation>
    </message>
    <message>
        <source>Always accept from %1</source>
        <translation>Всегда принимать от %1</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Принять</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Start Pelnor when you log in</source>
        <translation>Запускать Pelnor при входе в систему</translation>
    </message>
    <message>
        <source>Keep receiving in the tray when the window is closed</source>
        <translation>Продолжать приём в трее после закрытия окна</translation>
    </message>
    <message>
        <source>Open links from phones automatically</source>
        <translation>Автоматически открывать ссылки с телефонов</translation>
    </message>
    <message>
        <source>When a phone that is not paired sends</source>
        <translation>Когда отправляет несопряжённый телефон</translation>
    </message>
    <message>
        <source>Ask me</source>
        <translation>Спрашивать</translation>
    </message>
    <message>
        <source>Receive everything</source>
        <translation>Принимать всё</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>Отклонять</translation>
    </message>
    <message>
        <source>Received files go to</source>
        <translation>Полученные файлы сохраняются в</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Изменить…</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Changes to the folder, to links and to the language take effect when Pelnor next starts.</source>
        <translation>Изменения папки, ссылок и языка вступят в силу при следующем запуске Pelnor.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Перезапустить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>SharedView</name>
    <message>
        <source>Share Files…</source>
        <translation>Поделиться файлами…</translation>
    </message>
    <message>
        <source>Paste or type a text to share</source>
        <translation>Вставьте или введите текст, чтобы поделиться</translation>
    </message>
    <message>
        <source>Text to share</source>
        <translation>Текст для отправки</translation>
    </message>
    <message>
        <source>Share Text</source>
        <translation>Поделиться текстом</translation>
    </message>
    <message>
        <source>Shared with phones</source>
        <translation>Доступно телефонам</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Удалить все</translation>
    </message>
    <message>
        <source>Nothing shared</source>
        <translation>Ничего не передано</translation>
    </message>
    <message>
        <source>Files and texts you share here can be fetched by your paired phones from their send page.</source>
        <translation>Файлы и тексты, которыми вы делитесь здесь, сопряжённые телефоны могут забрать со своей страницы отправки.</translation>
    </message>
    <message>
        <source>Drop files onto the window to share them.</source>
        <translation>Перетащите файлы в окно, чтобы поделиться ими.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Удалить %1</translation>
    </message>
    <message>
        <source>Remove All Shared Items</source>
        <translation>Удалить все общие элементы</translation>
    </message>
    <message>
        <source>Stop sharing every file and text? Phones can no longer fetch them; nothing is deleted.</source>
        <translation>Прекратить доступ ко всем файлам и текстам? Телефоны больше не смогут их забрать; ничего не удаляется.</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>Server Running</source>
        <translation>Сервер работает</translation>
    </message>
    <message>
        <source>Server Offline</source>
        <translation>Сервер остановлен</translation>
    </message>
    <message>
        <source>Your device is discoverable and ready to share files</source>
        <translation>Ваше устройство видно в сети и готово к обмену файлами</translation>
    </message>
    <message>
        <source>Start server to begin file sharing</source>
        <translation>Запустите сервер, чтобы начать обмен файлами</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Send from Phone</source>
        <translation>Отправить с телефона</translation>
    </message>
    <message>
        <source>Get App</source>
        <translation>Получить</translation>
    </message>
    <message>
        <source>No App Needed</source>
        <translation>Без приложения</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>Failed</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Sending %1 to %2</source>
        <translation>Отправка %1 на %2</translation>
    </message>
    <message>
        <source>Receiving File...</source>
        <translation>Приём файла…</translation>
    </message>
    <message>
        <source>To %1</source>
        <translation>На %1</translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>От %1</translation>
    </message>
    <message>
        <source>Sending %1 to %2, %3</source>
        <translation>Отправка %1 на %2, %3</translation>
    </message>
    <message>
        <source>Receiving %1, %2</source>
        <translation>Приём %1, %2</translation>
    </message>
    <message>
        <source>Receiving file, %1</source>
        <translation>Приём файла, %1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Скорость: %1</translation>
    </message>
    <message>
        <source>Max: %1</source>
        <translation>Макс.: %1</translation>
    </message>
</context>
<context>
    <name>pelnor::ArrivalNotices</name>
    <message>
        <source>Received file: %1</source>
        <translation>Получен файл: %1</translation>
    </message>
    <message>
        <source>Received message: %1</source>
        <translation>Получено сообщение: %1</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>A notification&apos;s action that brings the window forward</extracomment>
        <translation>Открыть</translation>
    </message>
</context>
<context>
    <name>pelnor::Lists</name>
    <message>
        <source>today %1</source>
        <translation>сегодня в %1</translation>
    </message>
    <message>
        <source>yesterday %1</source>
        <translation>вчера в %1</translation>
    </message>
    <message>
        <source>d MMM HH:mm</source>
        <extracomment>A date and time of this year: QLocale&apos;s format letters (&quot;3 Mar 14:02&quot;)</extracomment>
        <translation>d MMM HH:mm</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <extracomment>A date of an earlier year: QLocale&apos;s format letters (&quot;3 Mar 2024&quot;)</extracomment>
        <translation>d MMM yyyy</translation>
    </message>
    <message>
        <source>Last seen %1, %2</source>
        <translation>Последний раз: %1, %2</translation>
    </message>
    <message>
        <source>Accepted %1</source>
        <translation>Принимается с %1</translation>
    </message>
    <message>
        <source>%1 - Android Device</source>
        <translation>%1 — устройство Android</translation>
    </message>
    <message>
        <source>%1… (%2 in all)</source>
        <extracomment>A long text&apos;s row: its start, then its whole size</extracomment>
        <translation>%1… (всего %2)</translation>
    </message>
    <message>
        <source>Received file: %1 (%2)</source>
        <translation>Получен файл: %1 (%2)</translation>
    </message>
    <message>
        <source>Not fetched yet</source>
        <translation>Ещё не загружен</translation>
    </message>
    <message>
        <source>Fetched once</source>
        <translation>Загружен один раз</translation>
    </message>
    <message>
        <source>No longer there</source>
        <translation>Больше нет</translation>
    </message>
    <message>
        <source>Changed since shared</source>
        <translation>Изменён после публикации</translation>
    </message>
    <message numerus="yes">
        <source>Fetched %n times</source>
        <translation>
            <numerusform>Загружен %n раз</numerusform>
            <numerusform>Загружен %n раза</numerusform>
            <numerusform>Загружен %n раз</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::QtFrontend</name>
    <message numerus="yes">
        <source>Received call history: %n entries</source>
        <translation>
            <numerusform>Получен журнал звонков: %n запись</numerusform>
            <numerusform>Получен журнал звонков: %n записи</numerusform>
            <numerusform>Получен журнал звонков: %n записей</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenActions</name>
    <message>
        <source>Message copied to clipboard</source>
        <translation>Сообщение скопировано в буфер обмена</translation>
    </message>
    <message>
        <source>Only the start of the message is kept; copied that</source>
        <translation>Сохранено только начало сообщения; скопировано оно</translation>
    </message>
    <message>
        <source>Error opening file: %1</source>
        <translation>Ошибка открытия файла: %1</translation>
    </message>
    <message>
        <source>Error sharing file: %1</source>
        <translation>Ошибка отправки файла: %1</translation>
    </message>
    <message>
        <source>Error deleting file: %1</source>
        <translation>Ошибка удаления файла: %1</translation>
    </message>
    <message>
        <source>File deleted successfully</source>
        <translation>Файл удалён</translation>
    </message>
    <message>
        <source>Share with Phones</source>
        <translation>Поделиться с телефонами</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Ошибка: %1</translation>
    </message>
    <message>
        <source>APK file already in Downloads folder</source>
        <translation>APK-файл уже в папке «Загрузки»</translation>
    </message>
    <message>
        <source>Error extracting APK: %1</source>
        <translation>Ошибка извлечения APK: %1</translation>
    </message>
    <message>
        <source>APK file has been saved to your Downloads folder</source>
        <translation>APK-файл сохранён в папку «Загрузки»</translation>
    </message>
    <message>
        <source>Not a file that can be shared: %1</source>
        <translation>Это не файл, которым можно поделиться: %1</translation>
    </message>
    <message numerus="yes">
        <source>Remove some shared items first: at most %n are shared at once.</source>
        <translation>
            <numerusform>Сначала удалите часть общих элементов: одновременно может быть доступно не более %n элемента.</numerusform>
            <numerusform>Сначала удалите часть общих элементов: одновременно может быть доступно не более %n элементов.</numerusform>
            <numerusform>Сначала удалите часть общих элементов: одновременно может быть доступно не более %n элементов.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no text to share.</source>
        <translation>Нет текста, которым можно поделиться.</translation>
    </message>
    <message>
        <source>The text is too long to share: at most %1 KB.</source>
        <translation>Текст слишком длинный, чтобы им поделиться: не более %1 KB.</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n more not shared)</source>
        <extracomment>A refusal, then how many more of the items shared at once were refused too</extracomment>
        <translation>
            <numerusform>%1 (и ещё %n элемент не передан)</numerusform>
            <numerusform>%1 (и ещё %n элемента не переданы)</numerusform>
            <numerusform>%1 (и ещё %n элементов не передано)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenRequests</name>
    <message>
        <source>%1 wants to send a text</source>
        <translation>%1 хочет отправить текст</translation>
    </message>
    <message>
        <source>%1 wants to send its call history</source>
        <translation>%1 хочет отправить журнал звонков</translation>
    </message>
    <message>
        <source>%1 wants to send files: %2</source>
        <translation>%1 хочет отправить файлы: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 wants to send files: %2 and %n more</source>
        <translation>
            <numerusform>%1 хочет отправить файлы: %2 и ещё %n</numerusform>
            <numerusform>%1 хочет отправить файлы: %2 и ещё %n</numerusform>
            <numerusform>%1 хочет отправить файлы: %2 и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 wants to send a file</source>
        <translation>%1 хочет отправить файл</translation>
    </message>
    <message>
        <source>%1 wants to send a file (%2)</source>
        <translation>%1 хочет отправить файл (%2)</translation>
    </message>
    <message>
        <source>%1 wants to send %2 (%3)</source>
        <translation>%1 хочет отправить «%2» (%3)</translation>
    </message>
</context>
<context>
    <name>pelnor::Settings</name>
    <message>
        <source>System default</source>
        <translation>Как в системе</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 — не папка</translation>
    </message>
    <message>
        <source>Pelnor cannot write to %1</source>
        <translation>Pelnor не может записывать в %1</translation>
    </message>
    <message>
        <source>Folder for Received Files</source>
        <translation>Папка для полученных файлов</translation>
    </message>
</context>
<context>
    <name>pelnor::Tray</name>
    <message>
        <source>Show Pelnor</source>
        <translation>Показать Pelnor</translation>
    </message>
    <message>
        <source>Send from a Browser</source>
        <translation>Отправить из браузера</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
</context>
</TS>
