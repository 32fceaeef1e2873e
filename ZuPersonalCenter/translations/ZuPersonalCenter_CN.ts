<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuPersonalCenter</name>
    <message>
        <source>ZuPersonalCenter</source>
        <translation>个人中心</translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation>手机号码</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Not bound</source>
        <translation>未绑定</translation>
    </message>
    <message>
        <source>Are you sure to quit?</source>
        <translation>确定退出？</translation>
    </message>
    <message>
        <source>The account has been logged in to another device.</source>
        <translation>当前账号已在其他设备登录</translation>
    </message>
    <message>
        <source>I known</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>Modify successfully</source>
        <translation>修改成功</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Picture(*.png *.jpg *.jpeg *.gif)</source>
        <translation>图片(*.png *.jpg *.jpeg *.gif)</translation>
    </message>
    <message>
        <source>Avatar cannot exceed 10MB</source>
        <translation>头像不能超过10MB</translation>
    </message>
    <message>
        <source>Failed to save, please try again</source>
        <translation>保存失败，请重试</translation>
    </message>
</context>
<context>
    <name>ZuImageClip</name>
    <message>
        <source>ZuHeaderUpload</source>
        <translation>上传头像</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuPersonalHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>json格式错误</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPassword</name>
    <message>
        <source>ZuModifiedPassword</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Old Password:</source>
        <translation>原密码：</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>新密码：</translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Please enter new password</source>
        <translation>请输入新密码</translation>
    </message>
    <message>
        <source>Please enter new password again</source>
        <translation>请再次输入新密码</translation>
    </message>
    <message>
        <source>Please enter old password</source>
        <translation>请输入原密码</translation>
    </message>
    <message>
        <source>6-16,Support letters, numbers, and underscores.</source>
        <translation>6-16位，且包含大写字母、小写字母、数字、下划线至少三种组合</translation>
    </message>
    <message>
        <source>The two password entries are inconsistent</source>
        <translation>两次密码输入不一致</translation>
    </message>
    <message>
        <source>The password is invalid</source>
        <translation>密码设置不符合要求</translation>
    </message>
    <message>
        <source>Password error</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuModifiedName</name>
    <message>
        <source>ZuModifiedName</source>
        <translation>修改姓名</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Please enter your name</source>
        <translation>请输入姓名</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>ZuBindingEmail</name>
    <message>
        <source>ZuBindingEmail</source>
        <translation>绑定邮箱</translation>
    </message>
    <message>
        <source>ZuModifyEmail</source>
        <translation>修改邮箱</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Please enter your email address</source>
        <translation>请输入邮箱地址</translation>
    </message>
    <message>
        <source>Verification code</source>
        <translation>验证码</translation>
    </message>
    <message>
        <source>Please enter the email verification code</source>
        <translation>请输入邮箱验证码</translation>
    </message>
    <message>
        <source>Obtaining verification code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>The mailbox format is incorrect</source>
        <translation>邮箱格式不正确</translation>
    </message>
    <message>
        <source>Verification code error</source>
        <translation>验证码错误</translation>
    </message>
    <message>
        <source>Email verification code has been send</source>
        <translation>邮箱验证码已发送，请查收</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone</name>
    <message>
        <source>ZuModifiedPhone</source>
        <translation>修改号码</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone1</name>
    <message>
        <source>Phone number:</source>
        <translation>手机号码：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Please enter login password</source>
        <translation>请输入登录密码</translation>
    </message>
    <message>
        <source>Password error</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone2</name>
    <message>
        <source>New phone number:</source>
        <translation>新手机号码：</translation>
    </message>
    <message>
        <source>Verification code:</source>
        <translation>验证码：</translation>
    </message>
    <message>
        <source>Please enter your mobile number</source>
        <translation>请输入手机号码</translation>
    </message>
    <message>
        <source>Please enter the verification code</source>
        <translation>请输入验证码</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>Phone number format incorrect</source>
        <translation>手机号码格式不正确</translation>
    </message>
    <message>
        <source>The mobile number is registered</source>
        <translation>手机号码已注册</translation>
    </message>
    <message>
        <source>Failed to send SMS. Please try again</source>
        <translation>短信发送失败，请重试</translation>
    </message>
    <message>
        <source>The phone number has been registered</source>
        <translation>手机号码已经注册</translation>
    </message>
    <message>
        <source>Verification code error</source>
        <translation>验证码错误</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
</context>
</TS>
