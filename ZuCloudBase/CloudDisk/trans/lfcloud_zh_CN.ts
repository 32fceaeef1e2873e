<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CCloudControl</name>
    <message>
        <source>open file failed</source>
        <translation>打开失败</translation>
    </message>
</context>
<context>
    <name>CCloudFileController</name>
    <message>
        <source>Added to the transport list</source>
        <translation>已添加至传输列表</translation>
    </message>
    <message>
        <source>Please wait until the download is complete or cancel the download</source>
        <translation>文件正在下载，请等待下载结束或取消下载</translation>
    </message>
    <message>
        <source>The file format is not supported</source>
        <translation>该文件格式暂不支持</translation>
    </message>
    <message>
        <source>The personal cloud resource space is insufficient</source>
        <translation>个人云资源空间不足</translation>
    </message>
    <message>
        <source>accept file failed</source>
        <translation>接收文件失败</translation>
    </message>
    <message>
        <source>creat folder failed</source>
        <translation>创建文件夹失败</translation>
    </message>
    <message>
        <source>ignore file failed</source>
        <translation>忽略文件失败</translation>
    </message>
    <message>
        <source>move files failed</source>
        <translation>移动文件失败</translation>
    </message>
    <message>
        <source>move folders failed</source>
        <translation>移动文件夹失败</translation>
    </message>
    <message>
        <source>remove files failed</source>
        <translation>删除文件失败</translation>
    </message>
    <message>
        <source>remove folders failed</source>
        <translation>删除文件夹失败</translation>
    </message>
</context>
<context>
    <name>CCloudFileUploader</name>
    <message>
        <source>Add cloud file failed!</source>
        <translation>添加文件失败</translation>
    </message>
    <message>
        <source>File does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>upload failed</source>
        <translation>上传失败！</translation>
    </message>
</context>
<context>
    <name>CCloudFolderModel</name>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
</context>
<context>
    <name>CFileDownloader</name>
    <message>
        <source>File does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>download failed</source>
        <translation>下载失败！</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>hour</source>
        <translation>小时前</translation>
    </message>
    <message>
        <source>just</source>
        <translation>刚刚</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分钟前</translation>
    </message>
</context>
<context>
    <name>TreeModel</name>
    <message>
        <source>All</source>
        <translation>全部文件</translation>
    </message>
    <message>
        <source>new folder</source>
        <translation>新建文件夹</translation>
    </message>
</context>
</TS>
