<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DevicesView</name>
    <message>
        <source>No devices discovered</source>
        <translation>未发现设备</translation>
    </message>
    <message>
        <source>Waiting for nearby devices to connect...</source>
        <translation>正在等待附近的设备连接…</translation>
    </message>
    <message>
        <source>Ready to share files</source>
        <translation>可以共享文件</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>已配对的手机</translation>
    </message>
    <message>
        <source>No phone is paired. Scan the code in Send from Phone to pair one.</source>
        <translation>尚未配对手机。扫描“从手机发送”中的二维码即可配对。</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>重命名 %1</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>忘记</translation>
    </message>
    <message>
        <source>Forget %1</source>
        <translation>忘记 %1</translation>
    </message>
    <message>
        <source>Always accepted</source>
        <translation>始终接受</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>移除 %1</translation>
    </message>
    <message>
        <source>Forget Phone</source>
        <translation>忘记手机</translation>
    </message>
    <message>
        <source>Forget %1? It must scan the code again to send as a paired phone.</source>
        <translation>要忘记 %1 吗？它需要重新扫描二维码才能作为已配对手机发送。</translation>
    </message>
    <message>
        <source>Rename Phone</source>
        <translation>重命名手机</translation>
    </message>
    <message>
        <source>Remove Address</source>
        <translation>移除地址</translation>
    </message>
    <message>
        <source>Stop always accepting from %1? What it sends next is treated as from any phone that is not paired.</source>
        <translation>不再始终接受来自 %1 的内容？它之后发送的内容将按未配对手机处理。</translation>
    </message>
</context>
<context>
    <name>FilesView</name>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>No files received</source>
        <translation>尚未收到文件</translation>
    </message>
    <message>
        <source>Files from connected devices will appear here</source>
        <translation>来自已连接设备的文件将显示在这里</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>大小：%1</translation>
    </message>
    <message>
        <source>Missing: moved or deleted outside Pelnor</source>
        <translation>缺失：已在 Pelnor 之外移动或删除</translation>
    </message>
    <message>
        <source>Hide details of %1</source>
        <translation>隐藏 %1 的详细信息</translation>
    </message>
    <message>
        <source>Show details of %1</source>
        <translation>显示 %1 的详细信息</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Transfer Speed</source>
        <translation>传输速度</translation>
    </message>
    <message>
        <source>Max Speed</source>
        <translation>最高速度</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共享</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>从列表中移除</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>删除文件</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1?</source>
        <translation>确定要删除 %1 吗？</translation>
    </message>
    <message>
        <source>Clear Files List</source>
        <translation>清空文件列表</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the files list? This will only remove files from the list, not delete them from your device.</source>
        <translation>确定要清空文件列表吗？这只会从列表中移除文件，不会从设备中删除它们。</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
</context>
<context>
    <name>ListHeader</name>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
    <message numerus="yes">
        <source>Devices, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>设备，%n 台</numerusform>
        </translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>消息</translation>
    </message>
    <message numerus="yes">
        <source>Messages, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>消息，%n 条</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message numerus="yes">
        <source>Files, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>文件，%n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>已共享</translation>
    </message>
    <message numerus="yes">
        <source>Shared, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>已共享，%n 项</numerusform>
        </translation>
    </message>
    <message>
        <source>Drop to share with your paired phones</source>
        <translation>拖放到此处即可与已配对的手机共享</translation>
    </message>
    <message>
        <source>Please select at least one file</source>
        <translation>请至少选择一个文件</translation>
    </message>
</context>
<context>
    <name>MessagesView</name>
    <message>
        <source>Messages</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>No messages received</source>
        <translation>尚未收到消息</translation>
    </message>
    <message>
        <source>Messages from connected devices will appear here</source>
        <translation>来自已连接设备的消息将显示在这里</translation>
    </message>
    <message>
        <source>Tap to open link</source>
        <translation>点按打开链接</translation>
    </message>
    <message>
        <source>Copy message</source>
        <translation>复制消息</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>打开链接</translation>
    </message>
    <message>
        <source>Clear Messages</source>
        <translation>清空消息</translation>
    </message>
    <message>
        <source>Are you sure you want to clear all messages?</source>
        <translation>确定要清空所有消息吗？</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>New message received</source>
        <translation>收到新消息</translation>
    </message>
</context>
<context>
    <name>OfferDialog</name>
    <message>
        <source>Android: %1 needs to send files</source>
        <translation>Android：%1 想要发送文件</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>Reject All</source>
        <translation>全部拒绝</translation>
    </message>
    <message>
        <source>Accept Selected</source>
        <translation>接受所选</translation>
    </message>
    <message>
        <source>Confirm Rejection</source>
        <translation>确认拒绝</translation>
    </message>
    <message>
        <source>Are you sure you want to reject all files?</source>
        <translation>确定要拒绝所有文件吗？</translation>
    </message>
    <message>
        <source>Confirm Selection</source>
        <translation>确认选择</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to accept %n selected files?</source>
        <translation>
            <numerusform>确定要接受所选的 %n 个文件吗？</numerusform>
        </translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
</context>
<context>
    <name>OfferRow</name>
    <message>
        <source>Select %1</source>
        <translation>选择 %1</translation>
    </message>
    <message>
        <source>Size: %1
Type: %2</source>
        <translation>大小：%1
类型：%2</translation>
    </message>
    <message>
        <source>Accept %1</source>
        <translation>接受 %1</translation>
    </message>
    <message>
        <source>Reject %1</source>
        <translation>拒绝 %1</translation>
    </message>
</context>
<context>
    <name>PreparingDialog</name>
    <message>
        <source>Preparing App Download</source>
        <translation>正在准备应用下载</translation>
    </message>
    <message>
        <source>Extracting APK file, please wait...</source>
        <translation>正在提取 APK 文件，请稍候…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pelnor keeps running</source>
        <translation>Pelnor 仍在运行</translation>
    </message>
    <message>
        <source>It goes on receiving from phones. Quit it from the tray icon&apos;s menu.</source>
        <translation>它会继续接收来自手机的内容。可在托盘图标的菜单中退出。</translation>
    </message>
    <message>
        <source>The history could not be read; a new one was started. The old file: %1</source>
        <translation>无法读取历史记录，已新建一份。旧文件：%1</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1 %2</source>
        <translation>Pelnor — 正在接收 %1 %2</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1</source>
        <translation>Pelnor — 正在接收 %1</translation>
    </message>
    <message>
        <source>Pelnor — ready</source>
        <translation>Pelnor — 就绪</translation>
    </message>
    <message>
        <source>Pelnor — starting</source>
        <translation>Pelnor — 正在启动</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
</context>
<context>
    <name>SendDialog</name>
    <message>
        <source>No Android app is included. Any phone can send from its browser:</source>
        <translation>未附带 Android 应用。任何手机都可以通过浏览器发送：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>SendPanel</name>
    <message>
        <source>Send from any phone</source>
        <translation>从任意手机发送</translation>
    </message>
    <message>
        <source>Scan the code with the phone&apos;s camera, or open this address in its browser. No app needed.</source>
        <translation>用手机相机扫描二维码，或在手机浏览器中打开此地址。无需安装应用。</translation>
    </message>
    <message>
        <source>This computer has no network connection a phone could reach. Connect it to the phone&apos;s Wi-Fi network.</source>
        <translation>这台电脑没有手机可访问的网络连接。请将它连接到手机所在的 Wi-Fi 网络。</translation>
    </message>
</context>
<context>
    <name>SenderQuestionDialog</name>
    <message>
        <source>Decline</source>
        <translation>拒绝</translation>
    </message>
    <message>
        <source>Always accept from %1</source>
        <translation>始终接受 %1</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Start Pelnor when you log in</source>
        <translation>登录时启动 Pelnor</translation>
    </message>
    <message>
        <source>Keep receiving in the tray when the window is closed</source>
        <translation>关闭窗口后在托盘中继续接收</translation>
    </message>
    <message>
        <source>Open links from phones automatically</source>
        <translation>自动打开来自手机的链接</translation>
    </message>
    <message>
        <source>When a phone that is not paired sends</source>
        <translation>当未配对的手机发送内容时</translation>
    </message>
    <message>
        <source>Ask me</source>
        <translation>询问我</translation>
    </message>
    <message>
        <source>Receive everything</source>
        <translation>全部接收</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>拒绝</translation>
    </message>
    <message>
        <source>Received files go to</source>
        <translation>接收的文件保存到</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>更改…</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Changes to the folder, to links and to the language take effect when Pelnor next starts.</source>
        <translation>对文件夹、链接和语言的更改将在 Pelnor 下次启动时生效。</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>立即重启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>SharedView</name>
    <message>
        <source>Share Files…</source>
        <translation>共享文件…</translation>
    </message>
    <message>
        <source>Paste or type a text to share</source>
        <translation>粘贴或输入要共享的文本</translation>
    </message>
    <message>
        <source>Text to share</source>
        <translation>要共享的文本</translation>
    </message>
    <message>
        <source>Share Text</source>
        <translation>共享文本</translation>
    </message>
    <message>
        <source>Shared with phones</source>
        <translation>已与手机共享</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
    <message>
        <source>Nothing shared</source>
        <translation>没有共享内容</translation>
    </message>
    <message>
        <source>Files and texts you share here can be fetched by your paired phones from their send page.</source>
        <translation>你在这里共享的文件和文本，已配对的手机可以在其发送页面上获取。</translation>
    </message>
    <message>
        <source>Drop files onto the window to share them.</source>
        <translation>将文件拖放到窗口即可共享。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>移除 %1</translation>
    </message>
    <message>
        <source>Remove All Shared Items</source>
        <translation>移除所有共享项</translation>
    </message>
    <message>
        <source>Stop sharing every file and text? Phones can no longer fetch them; nothing is deleted.</source>
        <translation>停止共享所有文件和文本？手机将无法再获取它们；不会删除任何内容。</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>Server Running</source>
        <translation>服务器运行中</translation>
    </message>
    <message>
        <source>Server Offline</source>
        <translation>服务器未运行</translation>
    </message>
    <message>
        <source>Your device is discoverable and ready to share files</source>
        <translation>你的设备可被发现，已准备好共享文件</translation>
    </message>
    <message>
        <source>Start server to begin file sharing</source>
        <translation>启动服务器以开始共享文件</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Send from Phone</source>
        <translation>从手机发送</translation>
    </message>
    <message>
        <source>Get App</source>
        <translation>获取应用</translation>
    </message>
    <message>
        <source>No App Needed</source>
        <translation>无需应用</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Sending %1 to %2</source>
        <translation>正在将 %1 发送到 %2</translation>
    </message>
    <message>
        <source>Receiving File...</source>
        <translation>正在接收文件…</translation>
    </message>
    <message>
        <source>To %1</source>
        <translation>发送到 %1</translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>来自 %1</translation>
    </message>
    <message>
        <source>Sending %1 to %2, %3</source>
        <translation>正在将 %1 发送到 %2，%3</translation>
    </message>
    <message>
        <source>Receiving %1, %2</source>
        <translation>正在接收 %1，%2</translation>
    </message>
    <message>
        <source>Receiving file, %1</source>
        <translation>正在接收文件，%1</translation>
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
        <translation>已收到文件：%1</translation>
    </message>
    <message>
        <source>Received message: %1</source>
        <translation>已收到消息：%1</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>A notification&apos;s action that brings the window forward</extracomment>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>pelnor::Lists</name>
    <message>
        <source>today %1</source>
        <translation>今天 %1</translation>
    </message>
    <message>
        <source>yesterday %1</source>
        <translation>昨天 %1</translation>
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
        <translation>上次在线：%1，%2</translation>
    </message>
    <message>
        <source>Accepted %1</source>
        <translation>接受于 %1</translation>
    </message>
    <message>
        <source>%1 - Android Device</source>
        <translation>%1 - Android 设备</translation>
    </message>
    <message>
        <source>%1… (%2 in all)</source>
        <extracomment>A long text&apos;s row: its start, then its whole size</extracomment>
        <translation>%1…（共 %2）</translation>
    </message>
    <message>
        <source>Received file: %1 (%2)</source>
        <translation>已收到文件：%1（%2）</translation>
    </message>
    <message>
        <source>Not fetched yet</source>
        <translation>尚未获取</translation>
    </message>
    <message>
        <source>Fetched once</source>
        <translation>已获取 1 次</translation>
    </message>
    <message>
        <source>No longer there</source>
        <translation>已不存在</translation>
    </message>
    <message>
        <source>Changed since shared</source>
        <translation>共享后已更改</translation>
    </message>
    <message numerus="yes">
        <source>Fetched %n times</source>
        <translation>
            <numerusform>已获取 %n 次</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::QtFrontend</name>
    <message numerus="yes">
        <source>Received call history: %n entries</source>
        <translation>
            <numerusform>已收到通话记录：%n 条</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenActions</name>
    <message>
        <source>Message copied to clipboard</source>
        <translation>消息已复制到剪贴板</translation>
    </message>
    <message>
        <source>Only the start of the message is kept; copied that</source>
        <translation>仅保留了消息的开头部分，已复制该部分</translation>
    </message>
    <message>
        <source>Error opening file: %1</source>
        <translation>打开文件时出错：%1</translation>
    </message>
    <message>
        <source>Error sharing file: %1</source>
        <translation>共享文件时出错：%1</translation>
    </message>
    <message>
        <source>Error deleting file: %1</source>
        <translation>删除文件时出错：%1</translation>
    </message>
    <message>
        <source>File deleted successfully</source>
        <translation>文件已删除</translation>
    </message>
    <message>
        <source>Share with Phones</source>
        <translation>与手机共享</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>错误：%1</translation>
    </message>
    <message>
        <source>APK file already in Downloads folder</source>
        <translation>APK 文件已在“下载”文件夹中</translation>
    </message>
    <message>
        <source>Error extracting APK: %1</source>
        <translation>提取 APK 时出错：%1</translation>
    </message>
    <message>
        <source>APK file has been saved to your Downloads folder</source>
        <translation>APK 文件已保存到“下载”文件夹</translation>
    </message>
    <message>
        <source>Not a file that can be shared: %1</source>
        <translation>不是可共享的文件：%1</translation>
    </message>
    <message numerus="yes">
        <source>Remove some shared items first: at most %n are shared at once.</source>
        <translation>
            <numerusform>请先移除一些共享项：最多可同时共享 %n 项。</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no text to share.</source>
        <translation>没有要共享的文本。</translation>
    </message>
    <message>
        <source>The text is too long to share: at most %1 KB.</source>
        <translation>文本太长，无法共享：最多 %1 KB。</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n more not shared)</source>
        <extracomment>A refusal, then how many more of the items shared at once were refused too</extracomment>
        <translation>
            <numerusform>%1（另有 %n 项未共享）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenRequests</name>
    <message>
        <source>%1 wants to send a text</source>
        <translation>%1 想要发送一段文本</translation>
    </message>
    <message>
        <source>%1 wants to send its call history</source>
        <translation>%1 想要发送其通话记录</translation>
    </message>
    <message>
        <source>%1 wants to send files: %2</source>
        <translation>%1 想要发送文件：%2</translation>
    </message>
    <message numerus="yes">
        <source>%1 wants to send files: %2 and %n more</source>
        <translation>
            <numerusform>%1 想要发送文件：%2 等另外 %n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 wants to send a file</source>
        <translation>%1 想要发送一个文件</translation>
    </message>
    <message>
        <source>%1 wants to send a file (%2)</source>
        <translation>%1 想要发送一个文件（%2）</translation>
    </message>
    <message>
        <source>%1 wants to send %2 (%3)</source>
        <translation>%1 想要发送“%2”（%3）</translation>
    </message>
</context>
<context>
    <name>pelnor::Settings</name>
    <message>
        <source>System default</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 不是文件夹</translation>
    </message>
    <message>
        <source>Pelnor cannot write to %1</source>
        <translation>Pelnor 无法写入 %1</translation>
    </message>
    <message>
        <source>Folder for Received Files</source>
        <translation>接收文件的文件夹</translation>
    </message>
</context>
<context>
    <name>pelnor::Tray</name>
    <message>
        <source>Show Pelnor</source>
        <translation>显示 Pelnor</translation>
    </message>
    <message>
        <source>Send from a Browser</source>
        <translation>通过浏览器发送</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
</context>
</TS>
