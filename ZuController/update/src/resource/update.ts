<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Dear customers, the upgrade program needs administrator privileges to run</source>
        <translation>尊敬的客户，需要管理员权限才能运行升级程序</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The respect customer, need administrator privileges to run the upgrade process</source>
        <translation>尊敬的客户，需要管理员权限才能运行升级程序</translation>
    </message>
    <message>
        <source>Warm Remind</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>Download, please be patient...</source>
        <translation>下载，请耐心等待...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The download is complete</source>
        <translation>下载完成</translation>
    </message>
    <message>
        <source>The upgrade failed, please go to the official website to download again</source>
        <translation>升级失败，请去官网进行下载</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>UpdateDownloader</name>
    <message>
        <source>write %1 file failed</source>
        <translation>写入%1文件失败</translation>
    </message>
</context>
<context>
    <name>UpdateMain</name>
    <message>
        <source>Connect to the server failed</source>
        <translation>连接服务器失败</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>The upgrade failed, please go to the official website to download again</source>
        <translation>升级失败，请去官网进行下载</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>UpdateProgramDialog</name>
    <message>
        <source>Smart whiteboard</source>
        <translation>澄岭白板</translation>
    </message>
    <message>
        <source>Version description:</source>
        <translation>版本描述：</translation>
    </message>
    <message>
        <source>accept</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>updateing</source>
        <translation>更新中</translation>
    </message>
</context>
</TS>
