<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>ZuMemberControl</name>
    <message>
        <source> enter course</source>
        <translation>部屋に入る</translation>
    </message>
    <message>
        <source> leave course</source>
        <translation>部屋を出る</translation>
    </message>
    <message>
        <source>stage user error</source>
        <translation>招待が失敗した</translation>
    </message>
    <message>
        <source>Maximum number of members on stage</source>
        <translation>登壇したメンバー数が上限に達した</translation>
    </message>
</context>
<context>
    <name>ZuMemberWidget</name>
    <message>
        <source>成员管理</source>
        <translation>メンバー管理</translation>
    </message>
    <message>
        <source>MemberManager</source>
        <translation>メンバー管理</translation>
    </message>
    <message>
        <source>全体静音</source>
        <translation>全体ミュート</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>全体ミュート</translation>
    </message>
    <message>
        <source>Cancel Mute</source>
        <translation>全体ミュートを解除する</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>メンバ</translation>
    </message>
    <message>
        <source>互动授权</source>
        <translation>インタラクティブ</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>マイク</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>上台</source>
        <translation>舞台に上る</translation>
    </message>
    <message>
        <source>举手</source>
        <translation>手を挙げる</translation>
    </message>
    <message>
        <source>移出</source>
        <translation>移動する</translation>
    </message>
    <message>
        <source>Kick</source>
        <translation>移動する</translation>
    </message>
</context>
<context>
    <name>ZuKickedRoomDlg</name>
    <message>
        <source>确认将该成员移出课堂？</source>
        <translation>そのメンバーを部屋から出すことを確かめますか？</translation>
    </message>
    <message>
        <source>允许再次加入</source>
        <translation>再参加を許可する</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取り消す</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>確定する</translation>
    </message>
</context>
<context>
    <name>ZuMemberImpl</name>
    <message>
        <source>Member</source>
        <translation>メンバー管理</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>手を挙げる</translation>
    </message>
</context>
<context>
    <name>ZuChatImpl</name>
    <message>
        <source>Chat</source>
        <translation>チャット</translation>
    </message>
</context>
<context>
    <name>ZuChatRoomWidget</name>
    <message>
        <source>Form</source>
        <translation>チャットルーム</translation>
    </message>
</context>
<context>
    <name>RandomSession</name>
    <message>
        <source>The member has left the class</source>
        <translation>このメンバーは授業を退出しました</translation>
    </message>
    <message>
        <source>The user is already on the stage</source>
        <translation>このメンバーはすでに登壇しています</translation>
    </message>
    <message>
        <source>the number of members on stage has reached its limit</source>
        <translation>登壇メンバー数が上限に達しました</translation>
    </message>
</context>
<context>
    <name>ZuRandomImpl</name>
    <message>
        <source>No students have joined the class yet</source>
        <translation>まだ学生が授業に参加していません</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>ランダム指名</translation>
    </message>
</context>
<context>
    <name>ZuRandomWidget</name>
    <message>
        <source>No students have joined the class yet</source>
        <translation>まだ学生が授業に参加していません</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>登壇を招待</translation>
    </message>
</context>
<context>
    <name>RoomSession</name>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>すでに別のデバイスでルームに参加していますが、アカウントを切り替えますか？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取り消す</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>アカウントを</translation>
    </message>
    <message>
        <source>Your account is already in</source>
        <translation>あなたのアカウントはすでに他の場所にログインしています</translation>
    </message>
    <message>
        <source>Know</source>
        <translation>分かった</translation>
    </message>
    <message>
        <source>You have joined the course on another device</source>
        <translation>あなたはすでに別のデバイスで部屋に参加しています</translation>
    </message>
    <message>
        <source>The broken line is being reconnected</source>
        <translation>切断して再接続中</translation>
    </message>
    <message>
        <source>The course is over</source>
        <translation>部屋は終わりました</translation>
    </message>
    <message>
        <source>Quit the course(%1s)</source>
        <translation>部屋を終了(%1s)</translation>
    </message>
    <message>
        <source>You are authorized</source>
        <translation>あなたは許可されています</translation>
    </message>
    <message>
        <source>You are authorized, use desktop share.</source>
        <translation>あなたは許可されています</translation>
    </message>
</context>
<context>
    <name>ZuCourseEndDialog</name>
    <message>
        <source>End of the meeting time, whether to continue?</source>
        <translation>部屋終了時間に到達しましたが、続行しますか？</translation>
    </message>
    <message>
        <source>5min</source>
        <translation>5分</translation>
    </message>
    <message>
        <source>10min</source>
        <translation>10分</translation>
    </message>
    <message>
        <source>15min</source>
        <translation>15分</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続ける</translation>
    </message>
    <message>
        <source>Ended(%1s)</source>
        <translation>終了(%1s)</translation>
    </message>
</context>
<context>
    <name>ZuBoardWidgetImpl</name>
    <message>
        <source>Pen</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>消しゴム</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>banshujietu</source>
        <translation>板書のスクリーンショット</translation>
    </message>
    <message>
        <source>banshu</source>
        <translation>板書</translation>
    </message>
    <message>
        <source>banshu save success</source>
        <translation>板書が保存されています</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>読み込み中、お待ちください</translation>
    </message>
</context>
<context>
    <name>ZuDocumentImpl</name>
    <message>
        <source>answer</source>
        <translation>回答器</translation>
    </message>
    <message>
        <source>Open up to three files at the same time</source>
        <translation>同時に開けるファイルは3つまでです</translation>
    </message>
    <message>
        <source>The file cannot be opened</source>
        <translation>ファイルを開けません</translation>
    </message>
</context>
<context>
    <name>ZuBoardWidget</name>
    <message>
        <source>page</source>
        <translation>ページ番号</translation>
    </message>
</context>
<context>
    <name>ZuDesktopShareImpl</name>
    <message>
        <source>DesktopShare</source>
        <translation>デスクトップ共有</translation>
    </message>
    <message>
        <source>Stop share</source>
        <translation>共有の終了</translation>
    </message>
    <message>
        <source>%1 Be Sharing,Please Wait.</source>
        <translation>%1は共有中です。他のメンバーが共有を終了するまで待ってください。</translation>
    </message>
    <message>
        <source>I known</source>
        <translation>わかったよ</translation>
    </message>
    <message>
        <source>Screen sharing failed</source>
        <translation>画面共有に失敗しました</translation>
    </message>
</context>
<context>
    <name>ZuMenuPopWidget</name>
    <message>
        <source>Share computer sound at the same time</source>
        <translation>コンピュータの音を共有する</translation>
    </message>
</context>
<context>
    <name>ZuScreencapImpl</name>
    <message>
        <source>Recording</source>
        <translation>録画</translation>
    </message>
</context>
<context>
    <name>RoomSession</name>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>すでに別のデバイスでルームに参加していますが、アカウントを切り替えますか？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取り消す</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>アカウントを</translation>
    </message>
    <message>
        <source>Your account is already in</source>
        <translation>あなたのアカウントはすでに他の場所にログインしています</translation>
    </message>
    <message>
        <source>Know</source>
        <translation>分かった</translation>
    </message>
    <message>
        <source>You have joined the course on another device</source>
        <translation>あなたはすでに別のデバイスで部屋に参加しています</translation>
    </message>
    <message>
        <source>The broken line is being reconnected</source>
        <translation>切断して再接続中</translation>
    </message>
    <message>
        <source>The course is over</source>
        <translation>部屋は終わりました</translation>
    </message>
    <message>
        <source>Quit the course(%1s)</source>
        <translation>部屋を終了(%1s)</translation>
    </message>
    <message>
        <source>You are authorized</source>
        <translation>あなたは許可されています</translation>
    </message>
    <message>
        <source>You are authorized, use desktop share.</source>
        <translation>あなたは許可されています</translation>
    </message>
</context>
<context>
    <name>ZuCourseEndDialog</name>
    <message>
        <source>End of the meeting time, whether to continue?</source>
        <translation>部屋終了時間に到達しましたが、続行しますか？</translation>
    </message>
    <message>
        <source>5min</source>
        <translation>5分</translation>
    </message>
    <message>
        <source>10min</source>
        <translation>10分</translation>
    </message>
    <message>
        <source>15min</source>
        <translation>15分</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続ける</translation>
    </message>
    <message>
        <source>Ended(%1s)</source>
        <translation>終了(%1s)</translation>
    </message>
</context>
</TS>
