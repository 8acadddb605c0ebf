<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>DevicesView</name>
    <message>
        <source>No devices discovered</source>
        <translation>デバイスが見つかりません</translation>
    </message>
    <message>
        <source>Waiting for nearby devices to connect...</source>
        <translation>近くのデバイスの接続を待っています…</translation>
    </message>
    <message>
        <source>Ready to share files</source>
        <translation>ファイルを共有できます</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>ペアリング済みのスマートフォン</translation>
    </message>
    <message>
        <source>No phone is paired. Scan the code in Send from Phone to pair one.</source>
        <translation>ペアリング済みのスマートフォンはありません。「スマホから送信」のコードを読み取ってペアリングしてください。</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>%1 の名前を変更</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>登録解除</translation>
    </message>
    <message>
        <source>Forget %1</source>
        <translation>%1 の登録を解除</translation>
    </message>
    <message>
        <source>Always accepted</source>
        <translation>常に受け入れる</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>%1 を削除</translation>
    </message>
    <message>
        <source>Forget Phone</source>
        <translation>スマートフォンの登録解除</translation>
    </message>
    <message>
        <source>Forget %1? It must scan the code again to send as a paired phone.</source>
        <translation>%1 の登録を解除しますか？ペアリング済みとして送信するには、もう一度コードを読み取る必要があります。</translation>
    </message>
    <message>
        <source>Rename Phone</source>
        <translation>スマートフォンの名前を変更</translation>
    </message>
    <message>
        <source>Remove Address</source>
        <translation>アドレスを削除</translation>
    </message>
    <message>
        <source>Stop always accepting from %1? What it sends next is treated as from any phone that is not paired.</source>
        <translation>%1 からの常時受け入れをやめますか？今後の送信は、ペアリングされていないスマートフォンからのものとして扱われます。</translation>
    </message>
</context>
<context>
    <name>FilesView</name>
    <message>
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>No files received</source>
        <translation>受信したファイルはありません</translation>
    </message>
    <message>
        <source>Files from connected devices will appear here</source>
        <translation>接続したデバイスからのファイルがここに表示されます</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>サイズ：%1</translation>
    </message>
    <message>
        <source>Missing: moved or deleted outside Pelnor</source>
        <translation>見つかりません：Pelnor の外で移動または削除されました</translation>
    </message>
    <message>
        <source>Hide details of %1</source>
        <translation>%1 の詳細を隠す</translation>
    </message>
    <message>
        <source>Show details of %1</source>
        <translation>%1 の詳細を表示</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>Transfer Speed</source>
        <translation>転送速度</translation>
    </message>
    <message>
        <source>Max Speed</source>
        <translation>最高速度</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>リストから削除</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>ファイルを削除</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1?</source>
        <translation>%1 を削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>Clear Files List</source>
        <translation>ファイルリストを消去</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the files list? This will only remove files from the list, not delete them from your device.</source>
        <translation>ファイルリストを消去してもよろしいですか？リストから外すだけで、デバイスからは削除されません。</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
</context>
<context>
    <name>ListHeader</name>
    <message>
        <source>Clear All</source>
        <translation>すべて消去</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Devices</source>
        <translation>デバイス</translation>
    </message>
    <message numerus="yes">
        <source>Devices, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>デバイス、%n 台</numerusform>
        </translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>メッセージ</translation>
    </message>
    <message numerus="yes">
        <source>Messages, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>メッセージ、%n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
    <message numerus="yes">
        <source>Files, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>ファイル、%n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>共有中</translation>
    </message>
    <message numerus="yes">
        <source>Shared, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>共有中、%n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Drop to share with your paired phones</source>
        <translation>ドロップしてペアリング済みのスマートフォンと共有</translation>
    </message>
    <message>
        <source>Please select at least one file</source>
        <translation>ファイルを 1 つ以上選択してください</translation>
    </message>
</context>
<context>
    <name>MessagesView</name>
    <message>
        <source>Messages</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>No messages received</source>
        <translation>受信したメッセージはありません</translation>
    </message>
    <message>
        <source>Messages from connected devices will appear here</source>
        <translation>接続したデバイスからのメッセージがここに表示されます</translation>
    </message>
    <message>
        <source>Tap to open link</source>
        <translation>タップしてリンクを開く</translation>
    </message>
    <message>
        <source>Copy message</source>
        <translation>メッセージをコピー</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>リンクを開く</translation>
    </message>
    <message>
        <source>Clear Messages</source>
        <translation>メッセージを消去</translation>
    </message>
    <message>
        <source>Are you sure you want to clear all messages?</source>
        <translation>すべてのメッセージを消去してもよろしいですか？</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>New message received</source>
        <translation>新しいメッセージを受信しました</translation>
    </message>
</context>
<context>
    <name>OfferDialog</name>
    <message>
        <source>Android: %1 needs to send files</source>
        <translation>Android：%1 がファイルを送信しようとしています</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>すべて消去</translation>
    </message>
    <message>
        <source>Reject All</source>
        <translation>すべて拒否</translation>
    </message>
    <message>
        <source>Accept Selected</source>
        <translation>選択を受け入れる</translation>
    </message>
    <message>
        <source>Confirm Rejection</source>
        <translation>拒否の確認</translation>
    </message>
    <message>
        <source>Are you sure you want to reject all files?</source>
        <translation>すべてのファイルを拒否してもよろしいですか？</translation>
    </message>
    <message>
        <source>Confirm Selection</source>
        <translation>選択の確認</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to accept %n selected files?</source>
        <translation>
            <numerusform>選択した %n 件のファイルを受け入れてもよろしいですか？</numerusform>
        </translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>受け入れる</translation>
    </message>
</context>
<context>
    <name>OfferRow</name>
    <message>
        <source>Select %1</source>
        <translation>%1 を選択</translation>
    </message>
    <message>
        <source>Size: %1
Type: %2</source>
        <translation>サイズ：%1
種類：%2</translation>
    </message>
    <message>
        <source>Accept %1</source>
        <translation>%1 を受け入れる</translation>
    </message>
    <message>
        <source>Reject %1</source>
        <translation>%1 を拒否</translation>
    </message>
</context>
<context>
    <name>PreparingDialog</name>
    <message>
        <source>Preparing App Download</source>
        <translation>アプリのダウンロードを準備中</translation>
    </message>
    <message>
        <source>Extracting APK file, please wait...</source>
        <translation>APK ファイルを展開しています。お待ちください…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pelnor keeps running</source>
        <translation>Pelnor は実行を続けています</translation>
    </message>
    <message>
        <source>It goes on receiving from phones. Quit it from the tray icon&apos;s menu.</source>
        <translation>スマートフォンからの受信を続けます。終了するにはトレイアイコンのメニューを使います。</translation>
    </message>
    <message>
        <source>The history could not be read; a new one was started. The old file: %1</source>
        <translation>履歴を読み込めなかったため、新しい履歴を開始しました。古いファイル：%1</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1 %2</source>
        <translation>Pelnor — %1 を受信中 %2</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1</source>
        <translation>Pelnor — 受信中 %1</translation>
    </message>
    <message>
        <source>Pelnor — ready</source>
        <translation>Pelnor — 準備完了</translation>
    </message>
    <message>
        <source>Pelnor — starting</source>
        <translation>Pelnor — 起動中</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
</context>
<context>
    <name>SendDialog</name>
    <message>
        <source>No Android app is included. Any phone can send from its browser:</source>
        <translation>Android アプリは含まれていません。どのスマートフォンでもブラウザから送信できます：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>SendPanel</name>
    <message>
        <source>Send from any phone</source>
        <translation>どのスマートフォンからでも送信</translation>
    </message>
    <message>
        <source>Scan the code with the phone&apos;s camera, or open this address in its browser. No app needed.</source>
        <translation>スマートフォンのカメラでコードを読み取るか、ブラウザでこのアドレスを開いてください。アプリは不要です。</translation>
    </message>
    <message>
        <source>This computer has no network connection a phone could reach. Connect it to the phone&apos;s Wi-Fi network.</source>
        <translation>このコンピューターには、スマートフォンから届くネットワーク接続がありません。スマートフォンと同じ Wi-Fi に接続してください。</translation>
    </message>
</context>
<context>
    <name>SenderQuestionDialog</name>
    <message>
        <source>Decline</source>
        <translation>拒否</translation>
    </message>
    <message>
        <source>Always accept from %1</source>
        <translation>%1 から常に受け入れる</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>受け入れる</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Start Pelnor when you log in</source>
        <translation>ログイン時に Pelnor を起動</translation>
    </message>
    <message>
        <source>Keep receiving in the tray when the window is closed</source>
        <translation>ウィンドウを閉じてもトレイで受信を続ける</translation>
    </message>
    <message>
        <source>Open links from phones automatically</source>
        <translation>スマートフォンからのリンクを自動で開く</translation>
    </message>
    <message>
        <source>When a phone that is not paired sends</source>
        <translation>ペアリングされていないスマートフォンから送信されたとき</translation>
    </message>
    <message>
        <source>Ask me</source>
        <translation>確認する</translation>
    </message>
    <message>
        <source>Receive everything</source>
        <translation>すべて受信</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>拒否</translation>
    </message>
    <message>
        <source>Received files go to</source>
        <translation>受信したファイルの保存先</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>変更…</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Changes to the folder, to links and to the language take effect when Pelnor next starts.</source>
        <translation>フォルダー・リンク・言語の変更は、次回 Pelnor の起動時に反映されます。</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>今すぐ再起動</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>SharedView</name>
    <message>
        <source>Share Files…</source>
        <translation>ファイルを共有…</translation>
    </message>
    <message>
        <source>Paste or type a text to share</source>
        <translation>共有するテキストを貼り付けるか入力</translation>
    </message>
    <message>
        <source>Text to share</source>
        <translation>共有するテキスト</translation>
    </message>
    <message>
        <source>Share Text</source>
        <translation>テキストを共有</translation>
    </message>
    <message>
        <source>Shared with phones</source>
        <translation>スマートフォンと共有中</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>Nothing shared</source>
        <translation>共有中の項目はありません</translation>
    </message>
    <message>
        <source>Files and texts you share here can be fetched by your paired phones from their send page.</source>
        <translation>ここで共有したファイルやテキストは、ペアリング済みのスマートフォンが送信ページから取得できます。</translation>
    </message>
    <message>
        <source>Drop files onto the window to share them.</source>
        <translation>ファイルをウィンドウにドロップすると共有できます。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>%1 を削除</translation>
    </message>
    <message>
        <source>Remove All Shared Items</source>
        <translation>共有中の項目をすべて削除</translation>
    </message>
    <message>
        <source>Stop sharing every file and text? Phones can no longer fetch them; nothing is deleted.</source>
        <translation>すべてのファイルとテキストの共有をやめますか？スマートフォンから取得できなくなりますが、何も削除されません。</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>Server Running</source>
        <translation>サーバー稼働中</translation>
    </message>
    <message>
        <source>Server Offline</source>
        <translation>サーバー停止中</translation>
    </message>
    <message>
        <source>Your device is discoverable and ready to share files</source>
        <translation>このデバイスは検出可能で、ファイルを共有できます</translation>
    </message>
    <message>
        <source>Start server to begin file sharing</source>
        <translation>ファイルを共有するにはサーバーを起動してください</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Send from Phone</source>
        <translation>スマホから送信</translation>
    </message>
    <message>
        <source>Get App</source>
        <translation>アプリを入手</translation>
    </message>
    <message>
        <source>No App Needed</source>
        <translation>アプリ不要</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>接続済み</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Sending %1 to %2</source>
        <translation>%1 を %2 に送信中</translation>
    </message>
    <message>
        <source>Receiving File...</source>
        <translation>ファイルを受信中…</translation>
    </message>
    <message>
        <source>To %1</source>
        <translation>送信先 %1</translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>送信元 %1</translation>
    </message>
    <message>
        <source>Sending %1 to %2, %3</source>
        <translation>%1 を %2 に送信中、%3</translation>
    </message>
    <message>
        <source>Receiving %1, %2</source>
        <translation>%1 を受信中、%2</translation>
    </message>
    <message>
        <source>Receiving file, %1</source>
        <translation>ファイルを受信中、%1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>速度：%1</translation>
    </message>
    <message>
        <source>Max: %1</source>
        <translation>最高：%1</translation>
    </message>
</context>
<context>
    <name>pelnor::ArrivalNotices</name>
    <message>
        <source>Received file: %1</source>
        <translation>ファイルを受信しました：%1</translation>
    </message>
    <message>
        <source>Received message: %1</source>
        <translation>メッセージを受信しました：%1</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>A notification&apos;s action that brings the window forward</extracomment>
        <translation>開く</translation>
    </message>
</context>
<context>
    <name>pelnor::Lists</name>
    <message>
        <source>today %1</source>
        <translation>今日 %1</translation>
    </message>
    <message>
        <source>yesterday %1</source>
        <translation>昨日 %1</translation>
    </message>
    <message>
        <source>d MMM HH:mm</source>
        <extracomment>A date and time of this year: QLocale&apos;s format letters (&quot;3 Mar 14:02&quot;)</extracomment>
        <translation>M月d日 HH:mm</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <extracomment>A date of an earlier year: QLocale&apos;s format letters (&quot;3 Mar 2024&quot;)</extracomment>
        <translation>yyyy年M月d日</translation>
    </message>
    <message>
        <source>Last seen %1, %2</source>
        <translation>最終確認：%1、%2</translation>
    </message>
    <message>
        <source>Accepted %1</source>
        <translation>受け入れ：%1</translation>
    </message>
    <message>
        <source>%1 - Android Device</source>
        <translation>%1 - Android デバイス</translation>
    </message>
    <message>
        <source>%1… (%2 in all)</source>
        <extracomment>A long text&apos;s row: its start, then its whole size</extracomment>
        <translation>%1…（全体で %2）</translation>
    </message>
    <message>
        <source>Received file: %1 (%2)</source>
        <translation>ファイルを受信しました：%1（%2）</translation>
    </message>
    <message>
        <source>Not fetched yet</source>
        <translation>まだ取得されていません</translation>
    </message>
    <message>
        <source>Fetched once</source>
        <translation>1 回取得されました</translation>
    </message>
    <message>
        <source>No longer there</source>
        <translation>存在しません</translation>
    </message>
    <message>
        <source>Changed since shared</source>
        <translation>共有後に変更されました</translation>
    </message>
    <message numerus="yes">
        <source>Fetched %n times</source>
        <translation>
            <numerusform>%n 回取得されました</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::QtFrontend</name>
    <message numerus="yes">
        <source>Received call history: %n entries</source>
        <translation>
            <numerusform>通話履歴を受信しました：%n 件</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenActions</name>
    <message>
        <source>Message copied to clipboard</source>
        <translation>メッセージをクリップボードにコピーしました</translation>
    </message>
    <message>
        <source>Only the start of the message is kept; copied that</source>
        <translation>メッセージの先頭部分のみ保存されているため、その部分をコピーしました</translation>
    </message>
    <message>
        <source>Error opening file: %1</source>
        <translation>ファイルを開けませんでした：%1</translation>
    </message>
    <message>
        <source>Error sharing file: %1</source>
        <translation>ファイルを共有できませんでした：%1</translation>
    </message>
    <message>
        <source>Error deleting file: %1</source>
        <translation>ファイルを削除できませんでした：%1</translation>
    </message>
    <message>
        <source>File deleted successfully</source>
        <translation>ファイルを削除しました</translation>
    </message>
    <message>
        <source>Share with Phones</source>
        <translation>スマートフォンと共有</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>エラー：%1</translation>
    </message>
    <message>
        <source>APK file already in Downloads folder</source>
        <translation>APK ファイルはすでにダウンロード フォルダーにあります</translation>
    </message>
    <message>
        <source>Error extracting APK: %1</source>
        <translation>APK を展開できませんでした：%1</translation>
    </message>
    <message>
        <source>APK file has been saved to your Downloads folder</source>
        <translation>APK ファイルをダウンロード フォルダーに保存しました</translation>
    </message>
    <message>
        <source>Not a file that can be shared: %1</source>
        <translation>共有できるファイルではありません：%1</translation>
    </message>
    <message numerus="yes">
        <source>Remove some shared items first: at most %n are shared at once.</source>
        <translation>
            <numerusform>先に共有中の項目を削除してください。同時に共有できるのは %n 件までです。</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no text to share.</source>
        <translation>共有するテキストがありません。</translation>
    </message>
    <message>
        <source>The text is too long to share: at most %1 KB.</source>
        <translation>テキストが長すぎるため共有できません（最大 %1 KB）。</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n more not shared)</source>
        <extracomment>A refusal, then how many more of the items shared at once were refused too</extracomment>
        <translation>
            <numerusform>%1（ほか %n 件も共有されませんでした）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenRequests</name>
    <message>
        <source>%1 wants to send a text</source>
        <translation>%1 がテキストを送信しようとしています</translation>
    </message>
    <message>
        <source>%1 wants to send its call history</source>
        <translation>%1 が通話履歴を送信しようとしています</translation>
    </message>
    <message>
        <source>%1 wants to send files: %2</source>
        <translation>%1 がファイルを送信しようとしています：%2</translation>
    </message>
    <message numerus="yes">
        <source>%1 wants to send files: %2 and %n more</source>
        <translation>
            <numerusform>%1 がファイルを送信しようとしています：%2 ほか %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 wants to send a file</source>
        <translation>%1 がファイルを送信しようとしています</translation>
    </message>
    <message>
        <source>%1 wants to send a file (%2)</source>
        <translation>%1 がファイルを送信しようとしています（%2）</translation>
    </message>
    <message>
        <source>%1 wants to send %2 (%3)</source>
        <translation>%1 が「%2」を送信しようとしています（%3）</translation>
    </message>
</context>
<context>
    <name>pelnor::Settings</name>
    <message>
        <source>System default</source>
        <translation>システムの既定</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 はフォルダーではありません</translation>
    </message>
    <message>
        <source>Pelnor cannot write to %1</source>
        <translation>Pelnor は %1 に書き込めません</translation>
    </message>
    <message>
        <source>Folder for Received Files</source>
        <translation>受信ファイルの保存先</translation>
    </message>
</context>
<context>
    <name>pelnor::Tray</name>
    <message>
        <source>Show Pelnor</source>
        <translation>Pelnor を表示</translation>
    </message>
    <message>
        <source>Send from a Browser</source>
        <translation>ブラウザから送信</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
</context>
</TS>
