<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuRoomSetting</name>
    <message>
        <source>ZuRoomSetting</source>
        <translation>房间内设置</translation>
    </message>
    <message>
        <source>Enable the recording device</source>
        <translation>启用录播设备</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>In the classroom</source>
        <translation>进入房间</translation>
    </message>
    <message>
        <source>Redetect</source>
        <translation>重新检测</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>Select equipment</source>
        <translation>选择设备</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>无设备</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>输入音量</translation>
    </message>
    <message>
        <source>The volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>Start Speaker</source>
        <translation>检测扬声器</translation>
    </message>
    <message>
        <source>Stop Speaker</source>
        <translation>停止检测</translation>
    </message>
    <message>
        <source>The output level</source>
        <translation>输出音量</translation>
    </message>
    <message>
        <source>IP camera</source>
        <translation>网络摄像头</translation>
    </message>
    <message>
        <source>Paired device:</source>
        <translation>已配对设备：</translation>
    </message>
    <message>
        <source>Equipment starting</source>
        <translation>设备启动中</translation>
    </message>
    <message>
        <source>Successful pairing</source>
        <translation>配对成功</translation>
    </message>
    <message>
        <source>The current device is in class. Continuing the class will end the current class</source>
        <translation>当前设备正在上课，继续上课将结束当前房间</translation>
    </message>
    <message>
        <source>Check the power-on status and network connection Settings</source>
        <translation>请检查录播设备开机状态和网络连接设置</translation>
    </message>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>您已经在另一台设备加入房间，是否切换账号？</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>切换账号</translation>
    </message>
</context>
<context>
    <name>ZuWidgetAudio</name>
    <message>
        <source>The speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>Select Device</source>
        <translation>选择设备</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>暂无设备</translation>
    </message>
    <message>
        <source>Start Speaker</source>
        <translation>检测扬声器</translation>
    </message>
    <message>
        <source>Stop Speaker</source>
        <translation>停止检测</translation>
    </message>
    <message>
        <source>The output level</source>
        <translation>输出等级</translation>
    </message>
    <message>
        <source>The volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>The Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Start Microphone</source>
        <translation>检测麦克风</translation>
    </message>
    <message>
        <source>Stop Microphone</source>
        <translation>停止检测</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>输入等级</translation>
    </message>
    <message>
        <source>Input volume</source>
        <translation>输入音量</translation>
    </message>
    <message>
        <source>The audio noise reduction</source>
        <translation>音频降噪</translation>
    </message>
    <message>
        <source>Reply to eliminate</source>
        <translation>回音消除</translation>
    </message>
</context>
<context>
    <name>ZuWidgetTerminal</name>
    <message>
        <source>Automatically enable recording and playback equipment</source>
        <translation>自动启用录播设备</translation>
    </message>
    <message>
        <source>Equipment matching</source>
        <translation>设备配对</translation>
    </message>
    <message>
        <source>Please select device</source>
        <translation>请选择设备</translation>
    </message>
    <message>
        <source>pairing</source>
        <translation>配对</translation>
    </message>
    <message>
        <source>Ensure that the recording device is powered on during pairing</source>
        <translation>配对过程中请确保录播设备为开机状态</translation>
    </message>
    <message>
        <source>Current location No device has been bound</source>
        <translation>当前位置尚未绑定设备</translation>
    </message>
    <message>
        <source>Binding fails. Ensure the network connection</source>
        <translation>绑定失败，请确保设备网络连接正常</translation>
    </message>
</context>
<context>
    <name>ZuWidgetVideo</name>
    <message>
        <source>Select Device</source>
        <translation>选择设备</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>暂无设备</translation>
    </message>
    <message>
        <source>Video resolution</source>
        <translation>视频清晰度</translation>
    </message>
    <message>
        <source>super definition</source>
        <translation>超清</translation>
    </message>
    <message>
        <source>high definition</source>
        <translation>高清</translation>
    </message>
    <message>
        <source>standard definition</source>
        <translation>标清</translation>
    </message>
    <message>
        <source>Whether to use a webcam</source>
        <translation>是否使用网络摄像头</translation>
    </message>
    <message>
        <source>submit</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>De-interlacing (if your video flickers or is distorted, try to turn it on)</source>
        <translation>反交错(如果您的视频出现闪烁或失真，可尝试打开)</translation>
    </message>
    <message>
        <source>D3D rendering (if your software text deviation or missing, try to open)</source>
        <translation>D3D渲染(如果您的软件文字出现偏差或丢失，可尝试打开)</translation>
    </message>
    <message>
        <source>Open Hard Encode</source>
        <translation>启用硬件编码</translation>
    </message>
    <message>
        <source>No webcam detected. Please check the URL and try again</source>
        <translation>未检测到网络摄像头，请检查URL地址后重试</translation>
    </message>
</context>
<context>
    <name>ZuSettingHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>json格式转换失败</translation>
    </message>
</context>
</TS>
