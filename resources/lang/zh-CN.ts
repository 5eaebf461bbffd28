<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ArtistParmSetter</name>
    <message>
        <source>%1 Parameter Setting</source>
        <translation>%1 参数设置</translation>
    </message>
</context>
<context>
    <name>ArtistcoreForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/artistcore.ui" line="10"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/artistcore.ui" line="11"/>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/artistcore.ui" line="12"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>AxesEdit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/axesprefs.cpp" line="163"/>
        <source>Axes settings</source>
        <translation>坐标轴设置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/axesprefs.cpp" line="193"/>
        <source>Base</source>
        <translation>基数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/axesprefs.cpp" line="193"/>
        <source>Num</source>
        <translation>数量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/axesprefs.cpp" line="198"/>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
</context>
<context>
    <name>AxesMarginalEditerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="20"/>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="42"/>
        <source>Title:</source>
        <translation>标题：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="55"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="62"/>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="69"/>
        <source>FaceColor</source>
        <translation>背景色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="85"/>
        <source>Splines:</source>
        <translation>边框：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="101"/>
        <source>LineWidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="108"/>
        <source>LineColor</source>
        <translation>线条颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="126"/>
        <source>Legend:</source>
        <translation>图例：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="133"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="140"/>
        <source>Loc</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="185"/>
        <source>Frameon</source>
        <translation>图例边框</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="222"/>
        <source>Grid:</source>
        <translation>网格：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="250"/>
        <source>LineStyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="273"/>
        <source>Xaxis</source>
        <translation>X 轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="294"/>
        <source>Xlabel:</source>
        <translation>X 轴标签：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="315"/>
        <source>Pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="339"/>
        <source>Xlim:</source>
        <translation>X 轴范围：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="358"/>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="365"/>
        <source>To</source>
        <translation>到</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="388"/>
        <source>Tick style：</source>
        <translation>刻度样式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="408"/>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="417"/>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="434"/>
        <source>Style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="458"/>
        <source>xMajorLocator:</source>
        <translation>X 主刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="481"/>
        <source>Base</source>
        <translation>基数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="504"/>
        <source>Num</source>
        <translation>数量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="524"/>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="531"/>
        <source>xMinorLocator:</source>
        <translation>X 次刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="553"/>
        <source>Xticks fmt:</source>
        <translation>X 刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="560"/>
        <source>labelFont</source>
        <translation>标签字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="567"/>
        <source>labelColor</source>
        <translation>标签颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="623"/>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="659"/>
        <source>LabelRotation</source>
        <translation>标签旋转</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="689"/>
        <source>Yaxis</source>
        <translation>Y 轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="710"/>
        <source>Ylabel:</source>
        <translation>Y 轴标签：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="755"/>
        <source>Ylim:</source>
        <translation>Y 轴范围：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="874"/>
        <source>yMajorLocator:</source>
        <translation>Y 主刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="947"/>
        <source>yMinorLocator:</source>
        <translation>Y 次刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="969"/>
        <source>Yticks fmt:</source>
        <translation>Y 刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="1105"/>
        <source>marginX</source>
        <translation>X 边缘图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="1125"/>
        <source>Facecolor:</source>
        <translation>背景色：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="1313"/>
        <source>Linecolor</source>
        <translation>线条颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axmarginstyler.ui" line="1677"/>
        <source>marginY</source>
        <translation>Y 边缘图</translation>
    </message>
</context>
<context>
    <name>AxesWizard</name>
    <message>
        <location filename="../../src/apps/visualization/specialfig/customwidget/gridlayoutbuilder.cpp" line="1"/>
        <source>Axes Builder</source>
        <translation>坐标轴构建器</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/specialfig/customwidget/gridlayoutbuilder.cpp" line="121"/>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/specialfig/customwidget/gridlayoutbuilder.cpp" line="122"/>
        <source>There are empty cell without axes in the grid</source>
        <translation>网格中有未分配坐标轴的空单元格</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/specialfig/customwidget/gridlayoutbuilder.cpp" line="151"/>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/specialfig/customwidget/gridlayoutbuilder.cpp" line="151"/>
        <source>3d</source>
        <translation>三维</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/specialfig/customwidget/gridlayoutbuilder.cpp" line="151"/>
        <source>polar</source>
        <translation>极坐标</translation>
    </message>
</context>
<context>
    <name>AxesmarginalEdit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/axesmarginalprefs.cpp" line="301"/>
        <source>Marginal axes settings</source>
        <translation>边缘坐标轴设置</translation>
    </message>
</context>
<context>
    <name>AxesstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="21"/>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="43"/>
        <source>Title:</source>
        <translation>标题：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="56"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="63"/>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="70"/>
        <source>FaceColor</source>
        <translation>背景色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="123"/>
        <source>Splines:</source>
        <translation>边框：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="232"/>
        <source>LineWidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="246"/>
        <source>LineColor</source>
        <translation>线条颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="262"/>
        <source>Legend:</source>
        <translation>图例：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="269"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="276"/>
        <source>Frameon</source>
        <translation>图例边框</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="313"/>
        <source>Grid:</source>
        <translation>网格：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="341"/>
        <source>LineStyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="399"/>
        <source>Loc</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="409"/>
        <source>Xaxis</source>
        <translation>X 轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="430"/>
        <source>Xlabel:</source>
        <translation>X 轴标签：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="471"/>
        <source>Pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="495"/>
        <source>Xlim:</source>
        <translation>X 轴范围：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="524"/>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="531"/>
        <source>To</source>
        <translation>到</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="545"/>
        <source>Tick style：</source>
        <translation>刻度样式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="573"/>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="582"/>
        <source>Style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="591"/>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="600"/>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="644"/>
        <source>xMajorLocator:</source>
        <translation>X 主刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="695"/>
        <source>Multiple base</source>
        <translation>倍数基数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="731"/>
        <source>integer ticks？</source>
        <translation>整数刻度？</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="748"/>
        <source>Base</source>
        <translation>基数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="858"/>
        <source>xMinorLocator:</source>
        <translation>X 次刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="880"/>
        <source>Num</source>
        <translation>数量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="911"/>
        <source>Xticks fmt:</source>
        <translation>X 刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="963"/>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1030"/>
        <source>Func</source>
        <translation>函数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1072"/>
        <source>prefix</source>
        <translation>前缀</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1085"/>
        <source>suffix</source>
        <translation>后缀</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1101"/>
        <source>labelFont</source>
        <translation>标签字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1108"/>
        <source>labelColor</source>
        <translation>标签颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1113"/>
        <source>LabelRotation</source>
        <translation>标签旋转</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1131"/>
        <source>Yaxis</source>
        <translation>Y 轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1152"/>
        <source>Ylabel:</source>
        <translation>Y 轴标签：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1217"/>
        <source>Ylim:</source>
        <translation>Y 轴范围：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1366"/>
        <source>yMajorLocator:</source>
        <translation>Y 主刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1581"/>
        <source>yMinorLocator:</source>
        <translation>Y 次刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1634"/>
        <source>Yticks fmt:</source>
        <translation>Y 刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1880"/>
        <source>Zlabel:</source>
        <translation>Z 轴标签：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="1945"/>
        <source>Zlim:</source>
        <translation>Z 轴范围：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="2094"/>
        <source>zMajorLocator:</source>
        <translation>Z 主刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="2309"/>
        <source>zMinorLocator:</source>
        <translation>Z 次刻度：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="2362"/>
        <source>Zticks fmt:</source>
        <translation>Z 刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="2587"/>
        <source>Common</source>
        <translation>通用</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="2593"/>
        <source>Font setting</source>
        <translation>字体设置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="2600"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/axisstyler.ui" line="2619"/>
        <source>Apply to all axes</source>
        <translation>应用到所有坐标轴</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;axis aspect&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;坐标轴纵横比&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>zaxis</source>
        <translation>Z 轴</translation>
    </message>
</context>
<context>
    <name>Barrier</name>
    <message>
        <source>Fit the window to the screen</source>
        <translation>使窗口适合屏幕</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Activate the window</source>
        <translation>激活窗口</translation>
    </message>
    <message>
        <source>Add dropped sheet</source>
        <translation>添加拖入的工作表</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Apply the theme</source>
        <translation>应用主题</translation>
    </message>
    <message>
        <source>Apply to all axes</source>
        <translation>应用到所有坐标轴</translation>
    </message>
    <message>
        <source>Axes Builder</source>
        <translation>坐标轴构建器</translation>
    </message>
    <message>
        <source>Axes editor: function formatter</source>
        <translation>坐标轴编辑：函数格式化器</translation>
    </message>
    <message>
        <source>Axes editor: major locator</source>
        <translation>坐标轴编辑：主刻度定位器</translation>
    </message>
    <message>
        <source>Axes editor: minor locator</source>
        <translation>坐标轴编辑：次刻度定位器</translation>
    </message>
    <message>
        <source>Axes editor: reverse limits</source>
        <translation>坐标轴编辑：反转范围</translation>
    </message>
    <message>
        <source>Axes editor: tick formatter</source>
        <translation>坐标轴编辑：刻度格式化器</translation>
    </message>
    <message>
        <source>Axes settings</source>
        <translation>坐标轴设置</translation>
    </message>
    <message>
        <source>Bar settings</source>
        <translation>柱状图设置</translation>
    </message>
    <message>
        <source>Bin width</source>
        <translation>分箱宽度</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>底部</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Canvas Setting</source>
        <translation>画布设置</translation>
    </message>
    <message>
        <source>Check all items</source>
        <translation>勾选全部项</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Choose the console folder</source>
        <translation>选择控制台文件夹</translation>
    </message>
    <message>
        <source>Close figure</source>
        <translation>关闭图形</translation>
    </message>
    <message>
        <source>Close on a termination request</source>
        <translation>按终止请求关闭</translation>
    </message>
    <message>
        <source>Close sheet window</source>
        <translation>关闭工作表窗口</translation>
    </message>
    <message>
        <source>Close the console</source>
        <translation>关闭控制台</translation>
    </message>
    <message>
        <source>Close the recording viewer</source>
        <translation>关闭记录查看器</translation>
    </message>
    <message>
        <source>Clustering field</source>
        <translation>聚类参数</translation>
    </message>
    <message>
        <source>Color Selector</source>
        <translation>颜色选择器</translation>
    </message>
    <message>
        <source>Column choice</source>
        <translation>列选择</translation>
    </message>
    <message>
        <source>Column eval</source>
        <translation>列计算</translation>
    </message>
    <message>
        <source>Column width</source>
        <translation>列宽</translation>
    </message>
    <message>
        <source>Console completion</source>
        <translation>控制台补全</translation>
    </message>
    <message>
        <source>Console kernel</source>
        <translation>控制台内核</translation>
    </message>
    <message>
        <source>Console key</source>
        <translation>控制台按键</translation>
    </message>
    <message>
        <source>Console output</source>
        <translation>控制台输出</translation>
    </message>
    <message>
        <source>Console paste</source>
        <translation>控制台粘贴</translation>
    </message>
    <message>
        <source>Console start</source>
        <translation>控制台启动</translation>
    </message>
    <message>
        <source>Drag sheet</source>
        <translation>拖动工作表</translation>
    </message>
    <message>
        <source>Drag the item</source>
        <translation>拖动项目</translation>
    </message>
    <message>
        <source>Drop files</source>
        <translation>拖入文件</translation>
    </message>
    <message>
        <source>Edit cell</source>
        <translation>编辑单元格</translation>
    </message>
    <message>
        <source>Edit text</source>
        <translation>编辑文本</translation>
    </message>
    <message>
        <source>Event signal view</source>
        <translation>事件信号视图</translation>
    </message>
    <message>
        <source>Extract Spectrum</source>
        <translation>提取频谱</translation>
    </message>
    <message>
        <source>Figure Export</source>
        <translation>导出图片</translation>
    </message>
    <message>
        <source>Figure Save</source>
        <translation>保存图片</translation>
    </message>
    <message>
        <source>Figure canvas double click</source>
        <translation>图形画布双击</translation>
    </message>
    <message>
        <source>Figure canvas key</source>
        <translation>图形画布按键</translation>
    </message>
    <message>
        <source>Figure canvas motion</source>
        <translation>图形画布移动</translation>
    </message>
    <message>
        <source>Figure canvas press</source>
        <translation>图形画布按下</translation>
    </message>
    <message>
        <source>Figure canvas release</source>
        <translation>图形画布释放</translation>
    </message>
    <message>
        <source>Figure press</source>
        <translation>图形按下</translation>
    </message>
    <message>
        <source>Figure redraw</source>
        <translation>图形重绘</translation>
    </message>
    <message>
        <source>Figure resize</source>
        <translation>图形缩放尺寸</translation>
    </message>
    <message>
        <source>Figure show</source>
        <translation>图形显示</translation>
    </message>
    <message>
        <source>Figure tree drag</source>
        <translation>图形树拖动</translation>
    </message>
    <message>
        <source>Figure tree drop</source>
        <translation>图形树放下</translation>
    </message>
    <message>
        <source>Folder menu</source>
        <translation>文件夹菜单</translation>
    </message>
    <message>
        <source>Formula</source>
        <translation>公式</translation>
    </message>
    <message>
        <source>Generate data</source>
        <translation>生成数据</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Hue norm</source>
        <translation>色调归一化</translation>
    </message>
    <message>
        <source>Item menu</source>
        <translation>项目菜单</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>List entry</source>
        <translation>列表项</translation>
    </message>
    <message>
        <source>Marginal axes settings</source>
        <translation>边缘坐标轴设置</translation>
    </message>
    <message>
        <source>Maximize the window</source>
        <translation>最大化窗口</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>Move columns</source>
        <translation>移动列</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>移动窗口</translation>
    </message>
    <message>
        <source>Nanopore ToolBox</source>
        <translation>纳米孔工具箱</translation>
    </message>
    <message>
        <source>Norm</source>
        <translation>归一化</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>标准化</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open files</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>打开链接</translation>
    </message>
    <message>
        <source>Open the console</source>
        <translation>打开控制台</translation>
    </message>
    <message>
        <source>Open the installation page</source>
        <translation>打开安装页面</translation>
    </message>
    <message>
        <source>Open the item</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Page rows</source>
        <translation>每页行数</translation>
    </message>
    <message>
        <source>Pan/Zoom</source>
        <translation>平移/缩放</translation>
    </message>
    <message>
        <source>Pie settings</source>
        <translation>饼图设置</translation>
    </message>
    <message>
        <source>Place the page buttons</source>
        <translation>放置翻页按钮</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Play Data as Music</source>
        <translation>将数据作为音乐播放</translation>
    </message>
    <message>
        <source>Pointer place</source>
        <translation>指针位置</translation>
    </message>
    <message>
        <source>Project change</source>
        <translation>项目更改</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Rename sheet</source>
        <translation>重命名工作表</translation>
    </message>
    <message>
        <source>Resize the header</source>
        <translation>调整表头大小</translation>
    </message>
    <message>
        <source>Resize the window</source>
        <translation>调整窗口大小</translation>
    </message>
    <message>
        <source>Restart the console</source>
        <translation>重启控制台</translation>
    </message>
    <message>
        <source>Restore the console&apos;s names</source>
        <translation>恢复控制台的变量名</translation>
    </message>
    <message>
        <source>Run the code</source>
        <translation>运行代码</translation>
    </message>
    <message>
        <source>Run the script</source>
        <translation>运行脚本</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Sheet size</source>
        <translation>工作表大小</translation>
    </message>
    <message>
        <source>Sheet step</source>
        <translation>工作表步骤</translation>
    </message>
    <message>
        <source>Sheet tools</source>
        <translation>工作表工具</translation>
    </message>
    <message>
        <source>Show sheet</source>
        <translation>显示工作表</translation>
    </message>
    <message>
        <source>Show the folder</source>
        <translation>显示文件夹</translation>
    </message>
    <message>
        <source>Show the folders</source>
        <translation>显示文件夹列表</translation>
    </message>
    <message>
        <source>Show the log</source>
        <translation>显示日志</translation>
    </message>
    <message>
        <source>Splash</source>
        <translation>启动画面</translation>
    </message>
    <message>
        <source>Start the kernel</source>
        <translation>启动内核</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Subplot Configuration</source>
        <translation>子图配置</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>顶部</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Update type</source>
        <translation>更新类型</translation>
    </message>
    <message>
        <source>Version check</source>
        <translation>版本检查</translation>
    </message>
    <message>
        <source>Window button</source>
        <translation>窗口按钮</translation>
    </message>
    <message>
        <source>Window title</source>
        <translation>窗口标题</translation>
    </message>
    <message>
        <source>close the recording window</source>
        <translation>关闭记录窗口</translation>
    </message>
    <message>
        <source>close the spectrum window</source>
        <translation>关闭频谱窗口</translation>
    </message>
    <message>
        <source>closing the clustering window</source>
        <translation>关闭聚类窗口</translation>
    </message>
    <message>
        <source>clustering Apply</source>
        <translation>聚类 应用</translation>
    </message>
    <message>
        <source>clustering Break</source>
        <translation>聚类 中断</translation>
    </message>
    <message>
        <source>clustering Cancel</source>
        <translation>聚类 取消</translation>
    </message>
    <message>
        <source>clustering Fit</source>
        <translation>聚类 拟合</translation>
    </message>
    <message>
        <source>clustering Record</source>
        <translation>聚类 记录</translation>
    </message>
    <message>
        <source>clustering X column</source>
        <translation>聚类 X 列</translation>
    </message>
    <message>
        <source>clustering Y column</source>
        <translation>聚类 Y 列</translation>
    </message>
    <message>
        <source>clustering method</source>
        <translation>聚类方法</translation>
    </message>
    <message>
        <source>clustering progress</source>
        <translation>聚类进度</translation>
    </message>
    <message>
        <source>clustering result</source>
        <translation>聚类结果</translation>
    </message>
    <message>
        <source>crosshair</source>
        <translation>十字光标</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>image range</source>
        <translation>图像范围</translation>
    </message>
    <message>
        <source>move a cursor</source>
        <translation>移动游标</translation>
    </message>
    <message>
        <source>move a level line</source>
        <translation>移动水平线</translation>
    </message>
    <message>
        <source>playback</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>playback slider</source>
        <translation>回放滑块</translation>
    </message>
    <message>
        <source>reference offset</source>
        <translation>参考偏移</translation>
    </message>
    <message>
        <source>reference region</source>
        <translation>参考区域</translation>
    </message>
    <message>
        <source>region</source>
        <translation>区域</translation>
    </message>
    <message>
        <source>region shape</source>
        <translation>区域形状</translation>
    </message>
    <message>
        <source>select a channel</source>
        <translation>选择通道</translation>
    </message>
    <message>
        <source>spectrum range</source>
        <translation>频谱范围</translation>
    </message>
    <message>
        <source>trace view</source>
        <translation>曲线视图</translation>
    </message>
    <message>
        <source>trace view range</source>
        <translation>曲线视图范围</translation>
    </message>
    <message>
        <source>it is %1 bytes long, was %2</source>
        <translation>现在长 %1 字节，原为 %2 字节</translation>
    </message>
    <message>
        <source>it was removed</source>
        <translation>已被删除</translation>
    </message>
    <message>
        <source>it was replaced by another file</source>
        <translation>已被另一个文件替换</translation>
    </message>
    <message>
        <source>it was rewritten</source>
        <translation>已被改写</translation>
    </message>
    <message>
        <source>&apos;%1&apos; changed on disk since it was opened (%2): its samples not yet read cannot be read. Open the file again to read it as it is now.</source>
        <translation>“%1”自打开后已在磁盘上更改（%2）：尚未读取的采样无法再读取。请重新打开该文件，按其现在的内容读取。</translation>
    </message>
</context>
<context>
    <name>Baselineadjust</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/figpropssetter/propertysetters.cpp" line="29"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="559"/>
        <source>Baseline Fit</source>
        <translation>基线拟合</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="701"/>
        <source>Cancel the baseline fit</source>
        <translation>取消基线拟合</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="578"/>
        <source>Choose the method</source>
        <translation>选择方法</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="577"/>
        <source>Choose the method category</source>
        <translation>选择方法类别</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="155"/>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="584"/>
        <source>Preview the baseline</source>
        <translation>预览基线</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="693"/>
        <source>Apply the baseline</source>
        <translation>应用基线</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="720"/>
        <source>Open the baseline help</source>
        <translation>打开基线帮助</translation>
    </message>
    <message>
        <source>method type: &quot;%1&quot; is not a baseline category</source>
        <translation>方法类型：“%1”不是基线类别</translation>
    </message>
    <message>
        <source>segmentation: &quot;%1&quot; is not a whole number of samples</source>
        <translation>分段：“%1”不是整数个采样点</translation>
    </message>
</context>
<context>
    <name>Baselinesetform</name>
    <message>
        <location filename="../../src/widget/toolwidget/baselinesetup.cpp" line="12"/>
        <source>Baseline correct</source>
        <translation>基线校正</translation>
    </message>
</context>
<context>
    <name>Cacl</name>
    <message>
        <location filename="../../src/apps/tools/porecalculator.cpp" line="73"/>
        <source>Pore size</source>
        <translation>孔径</translation>
    </message>
</context>
<context>
    <name>CaclNanopore</name>
    <message>
        <location filename="../../src/ui/extensions/poresizeform.ui" line="26"/>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <location filename="../../src/ui/extensions/poresizeform.ui" line="33"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Diameter/nm&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;直径/nm&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../../src/ui/extensions/poresizeform.ui" line="40"/>
        <source>Voltage/mv</source>
        <translation>电压/mV</translation>
    </message>
    <message>
        <location filename="../../src/ui/extensions/poresizeform.ui" line="41"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Current/nA&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;电流/nA&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../../src/ui/extensions/poresizeform.ui" line="43"/>
        <source>Conductivity</source>
        <translation>电导率</translation>
    </message>
    <message>
        <location filename="../../src/ui/extensions/poresizeform.ui" line="45"/>
        <source>Thickness/nm</source>
        <translation>厚度/nm</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Analyte DIA/nm&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;分析物直径/nm&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600;&quot;&gt;I/I0&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600;&quot;&gt;I/I0&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-family:&apos;Calibri&apos;; font-size:20pt; font-style:italic;&quot;&gt;G=σ[4l/πd&lt;/span&gt;&lt;span style=&quot; font-family:&apos;Calibri&apos;; font-size:20pt; font-style:italic; vertical-align:super;&quot;&gt;2&lt;/span&gt;&lt;span style=&quot; font-family:&apos;Calibri&apos;; font-size:20pt; font-style:italic;&quot;&gt;+1/d]&lt;/span&gt;&lt;span style=&quot; font-family:&apos;Calibri&apos;; font-size:20pt; font-style:italic; vertical-align:super;&quot;&gt;-1&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-family:&apos;Calibri&apos;; font-size:20pt; font-style:italic;&quot;&gt;G=σ[4l/πd&lt;/span&gt;&lt;span style=&quot; font-family:&apos;Calibri&apos;; font-size:20pt; font-style:italic; vertical-align:super;&quot;&gt;2&lt;/span&gt;&lt;span style=&quot; font-family:&apos;Calibri&apos;; font-size:20pt; font-style:italic;&quot;&gt;+1/d]&lt;/span&gt;&lt;span style=&quot; font-family:&apos;Calibri&apos;; font-size:20pt; font-style:italic; vertical-align:super;&quot;&gt;-1&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>CanvasParmEditer</name>
    <message>
        <source>width_ratios</source>
        <translation>宽度比例</translation>
    </message>
    <message>
        <source>Canvas</source>
        <translation>画布</translation>
    </message>
    <message>
        <source>%1 entry %2</source>
        <translation>%1 第 %2 项</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1 为空</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a number</source>
        <translation>%1：“%2”不是数字</translation>
    </message>
    <message>
        <source>%1 must be above 0, not %2</source>
        <translation>%1 必须大于 0，而不是 %2</translation>
    </message>
    <message>
        <source>Height(cm): the figure size must be above 0</source>
        <translation>高度(cm)：图形尺寸必须大于 0</translation>
    </message>
    <message>
        <source>Width(cm): the figure size must be above 0</source>
        <translation>宽度(cm)：图形尺寸必须大于 0</translation>
    </message>
    <message>
        <source>left: the left margin must be below the right one (%1 &gt;= %2)</source>
        <translation>left：左边距必须小于右边距（%1 &gt;= %2）</translation>
    </message>
    <message>
        <source>bottom: the bottom margin must be below the top one (%1 &gt;= %2)</source>
        <translation>bottom：下边距必须小于上边距（%1 &gt;= %2）</translation>
    </message>
</context>
<context>
    <name>Cavas2DSignalview</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/signalview.cpp" line="415"/>
        <source>Close the event signal view</source>
        <translation>关闭事件信号视图</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/signalview.cpp" line="75"/>
        <source>Event signal view</source>
        <translation>事件信号视图</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/signalview.cpp" line="343"/>
        <source>Move the readout line</source>
        <translation>移动读数线</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/signalview.cpp" line="70"/>
        <source>Reading the samples for the view: %p%</source>
        <translation>正在读取视图数据：%p%</translation>
    </message>
    <message>
        <source>Cureent</source>
        <translation>电流</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
</context>
<context>
    <name>ClusterWidget</name>
    <message>
        <source>%1: %2 to %3</source>
        <translation>%1：%2 至 %3</translation>
    </message>
    <message>
        <source>%1: at most %2</source>
        <translation>%1：最多 %2</translation>
    </message>
</context>
<context>
    <name>Clustering</name>
    <message>
        <location filename="../../src/apps/clustering/orvclusterentrance.cpp" line="1"/>
        <source>Clustering Tools</source>
        <translation>聚类工具</translation>
    </message>
    <message>
        <source>Clustering: the sheet &quot;%1&quot; has %2 column(s); X and Y need two</source>
        <translation>聚类：工作表“%1”只有 %2 列；X 和 Y 需要两列</translation>
    </message>
    <message>
        <source>%1 was not added; it stays recorded.</source>
        <translation>%1 未添加；它仍保留在记录中。</translation>
    </message>
    <message>
        <source>Fitting Error!</source>
        <translation>拟合错误！</translation>
    </message>
    <message>
        <source>Fitting Error: %1</source>
        <translation>拟合错误：%1</translation>
    </message>
    <message>
        <source>Fitting finished!</source>
        <translation>拟合完成！</translation>
    </message>
    <message>
        <source>Fitting stopped.</source>
        <translation>拟合已停止。</translation>
    </message>
    <message>
        <source>Recorded %1 into %2 (%3 columns).</source>
        <translation>已将 %1 记录到 %2（%3 列）。</translation>
    </message>
    <message>
        <source>The recorded result &quot;%1&quot; has not been applied. Close the window and discard it?</source>
        <translation>记录的结果“%1”尚未应用。关闭窗口并丢弃它吗？</translation>
    </message>
    <message>
        <source>running... %1%</source>
        <translation>运行中... %1%</translation>
    </message>
    <message>
        <source>running... 0%</source>
        <translation>运行中... 0%</translation>
    </message>
    <message>
        <source>start fitting: %1; method: %2</source>
        <translation>开始拟合：%1；方法：%2</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>stopping...</source>
        <translation>正在停止...</translation>
    </message>
    <message>
        <source>the %1 column holds %2 missing or non-numeric value(s)</source>
        <translation>%1 列含有 %2 个缺失或非数值的值</translation>
    </message>
    <message>
        <source>the X and Y columns differ in length</source>
        <translation>X 列与 Y 列长度不同</translation>
    </message>
</context>
<context>
    <name>Clusteringform</name>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="14"/>
        <source>Cluster Tools</source>
        <translation>聚类工具</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="99"/>
        <source>DataSource</source>
        <translation>数据源</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="118"/>
        <source>Ydata</source>
        <translation>Y 数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="156"/>
        <source>Xdata</source>
        <translation>X 数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="198"/>
        <source>Results</source>
        <translation>结果</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="242"/>
        <source>Model:</source>
        <translation>模型：</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="293"/>
        <source>HELP</source>
        <translation>帮助</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="2174"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="2196"/>
        <source>Record</source>
        <translation>记录</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="2218"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="2256"/>
        <source>Fit</source>
        <translation>拟合</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="2278"/>
        <source>Break</source>
        <translation>中断</translation>
    </message>
    <message>
        <location filename="../../src/apps/clustering/clusteringform.ui" line="2304"/>
        <source>idle...</source>
        <translation>空闲…</translation>
    </message>
</context>
<context>
    <name>ColorLayout</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colorbutton.cpp" line="283"/>
        <source>Colour</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colorbutton.cpp" line="278"/>
        <source>Pick a colour</source>
        <translation>选择颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colorbutton.cpp" line="344"/>
        <source>Not a colour matplotlib knows</source>
        <translation>matplotlib 无法识别的颜色</translation>
    </message>
    <message>
        <source>colour chooser: &quot;%1&quot; is no colour</source>
        <translation>颜色选择器：“%1”不是颜色</translation>
    </message>
    <message>
        <source>colour field: &quot;%1&quot; is no colour; kept &quot;%2&quot;</source>
        <translation>颜色字段：“%1”不是颜色；保留“%2”</translation>
    </message>
</context>
<context>
    <name>ColorListLayout</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colorbutton.cpp" line="359"/>
        <source>Colours</source>
        <translation>颜色列表</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colorbutton.cpp" line="356"/>
        <source>Edit the list of colours</source>
        <translation>编辑颜色列表</translation>
    </message>
    <message>
        <source>colour chooser: &quot;%1&quot; is no colour</source>
        <translation>颜色选择器：“%1”不是颜色</translation>
    </message>
    <message>
        <source>colour list chooser: &quot;%1&quot; is no colour</source>
        <translation>颜色列表选择器：“%1”不是颜色</translation>
    </message>
</context>
<context>
    <name>ColorSelector</name>
    <message>
        <source>Color Selector</source>
        <translation>颜色选择器</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a colour</source>
        <translation>“%1”不是颜色</translation>
    </message>
</context>
<context>
    <name>ColorbarBlock</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/colorbarblock.cpp" line="167"/>
        <source>Colour-bar settings</source>
        <translation>色条设置</translation>
    </message>
</context>
<context>
    <name>Colorchoiceform</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorchoiceform.ui" line="9"/>
        <source>Color Selector</source>
        <translation>颜色选择器</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorchoiceform.ui" line="17"/>
        <source>Base Color</source>
        <translation>基本颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorchoiceform.ui" line="19"/>
        <source>Selected Color  </source>
        <translation>已选颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorchoiceform.ui" line="46"/>
        <source>Tableau Color</source>
        <translation>Tableau 颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorchoiceform.ui" line="48"/>
        <source>Alpha  </source>
        <translation>透明度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorchoiceform.ui" line="75"/>
        <source>CSS Color</source>
        <translation>CSS 颜色</translation>
    </message>
</context>
<context>
    <name>Colorlistform</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorlistform.ui" line="9"/>
        <source>Segment</source>
        <translation>分段</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorlistform.ui" line="10"/>
        <source>List Num</source>
        <translation>颜色数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorlistform.ui" line="12"/>
        <source>Colormap</source>
        <translation>色图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorlistform.ui" line="19"/>
        <source>Alpha</source>
        <translation>透明度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorlistform.ui" line="23"/>
        <source>From Start</source>
        <translation>从起点</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorlistform.ui" line="24"/>
        <source>Evenly</source>
        <translation>均匀</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colorlistform.ui" line="25"/>
        <source>From End</source>
        <translation>从终点</translation>
    </message>
</context>
<context>
    <name>ColornormForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colornormform.ui" line="7"/>
        <source>Cmap Normalization</source>
        <translation>色图归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/colornormform.ui" line="10"/>
        <source>NormType</source>
        <translation>归一化类型</translation>
    </message>
</context>
<context>
    <name>ContourEditer</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/contourprefs.cpp" line="40"/>
        <source>Contour labels</source>
        <translation>等高线标签</translation>
    </message>
</context>
<context>
    <name>CrossSectionTool</name>
    <message>
        <location filename="../../src/widget/orvspewidget/spectratools.cpp" line="14"/>
        <source>Extract Spectrum</source>
        <translation>提取光谱</translation>
    </message>
    <message>
        <source>X unit</source>
        <translation>X 单位</translation>
    </message>
</context>
<context>
    <name>DataEvalDia</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="253"/>
        <source>Data Eval</source>
        <translation>数据计算</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="277"/>
        <source>Insert into the expression</source>
        <translation>插入到表达式</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="317"/>
        <source>Open the expression help</source>
        <translation>打开表达式帮助</translation>
    </message>
</context>
<context>
    <name>DataFilter</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="404"/>
        <source>Cancel the filter</source>
        <translation>取消滤波</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="364"/>
        <source>Preview the filter</source>
        <translation>预览滤波</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="398"/>
        <source>Apply the filter</source>
        <translation>应用滤波</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="385"/>
        <source>high (Hz): the band needs low &lt; high (%1 and %2 Hz)</source>
        <translation>high (Hz)：频带需要 low &lt; high（%1 和 %2 Hz）</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="383"/>
        <source>high (Hz): the cut-off must be above 0</source>
        <translation>high (Hz)：截止频率必须大于 0</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="381"/>
        <source>low (Hz): the cut-off must be above 0</source>
        <translation>low (Hz)：截止频率必须大于 0</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="1"/>
        <source>Filter</source>
        <translation>滤波</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="1"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="1"/>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
</context>
<context>
    <name>DataSelect</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="105"/>
        <source>Concatenate sweeps</source>
        <translation>拼接扫描</translation>
    </message>
</context>
<context>
    <name>Datageneratorform</name>
    <message>
        <source>Cols: a generated sheet needs at least one column</source>
        <translation>列数：生成的工作表至少需要一列</translation>
    </message>
</context>
<context>
    <name>DateEvalDialog</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/expressionform.ui" line="46"/>
        <source>Operator</source>
        <translation>运算符</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/expressionform.ui" line="65"/>
        <source>Functions</source>
        <translation>函数</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/expressionform.ui" line="84"/>
        <source>In cursor</source>
        <translation>光标内</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/expressionform.ui" line="119"/>
        <source>expression</source>
        <translation>表达式</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/expressionform.ui" line="141"/>
        <source>Full trace</source>
        <translation>全部数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/expressionform.ui" line="148"/>
        <source>dataspan</source>
        <translation>数据范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/expressionform.ui" line="170"/>
        <source>local var</source>
        <translation>局部变量</translation>
    </message>
</context>
<context>
    <name>Denoise</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/figpropssetter/propertysetters.cpp" line="29"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="224"/>
        <source>Cancel the denoising</source>
        <translation>取消降噪</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="146"/>
        <source>Choose the wavelet level</source>
        <translation>选择小波层数</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_processing.cpp" line="31"/>
        <source>Denoise</source>
        <translation>降噪</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="155"/>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="156"/>
        <source>Preview the denoising</source>
        <translation>预览降噪</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="218"/>
        <source>Apply the denoising</source>
        <translation>应用降噪</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="180"/>
        <source>deriv: %1 is above polyorder (%2)</source>
        <translation>deriv：%1 大于 polyorder (%2)</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="202"/>
        <source>kernel_size: %1 must be odd</source>
        <translation>kernel_size：%1 必须为奇数</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="195"/>
        <source>level: 1 would zero the whole trace; choose auto or 2 and up</source>
        <translation>level：1 会使整条数据归零；请选择 auto 或 2 以上</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="175"/>
        <source>window_length: %1 must be odd and above polyorder (%2)</source>
        <translation>window_length：%1 必须为奇数且大于 polyorder (%2)</translation>
    </message>
</context>
<context>
    <name>DenoiseDialog</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/denoise.ui" line="28"/>
        <source>method</source>
        <translation>方法</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/denoise.ui" line="79"/>
        <source>Data Range</source>
        <translation>数据范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/denoise.ui" line="95"/>
        <source>between cursors</source>
        <translation>光标之间</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/denoise.ui" line="108"/>
        <source>Full Trace</source>
        <translation>全部数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/denoise.ui" line="291"/>
        <source>mode</source>
        <translation>模式</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <location filename="../../src/widget/toolwidget/itempicks.cpp" line="25"/>
        <source>Reference Sheet</source>
        <translation>参考工作表</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Baseline</source>
        <translation>基线</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Downward</source>
        <translation>向下</translation>
    </message>
    <message>
        <source>General Setup</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>Kernel Size</source>
        <translation>核大小</translation>
    </message>
    <message>
        <source>LowPass Filter</source>
        <translation>低通滤波</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>Preprocessing</source>
        <translation>预处理</translation>
    </message>
    <message>
        <source>Resampling</source>
        <translation>重采样</translation>
    </message>
    <message>
        <source>Threhold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Upward</source>
        <translation>向上</translation>
    </message>
    <message>
        <source>Wavelets</source>
        <translation>小波</translation>
    </message>
    <message>
        <source>ignore time less/ms:</source>
        <translation>忽略短于此时长/ms：</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <location filename="../../src/ui/subbase/about.ui" line="21"/>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;meta charset=&quot;utf-8&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Microsoft YaHei UI&apos;; font-size:9pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Orvane is an all in one GUI software for data analysis and visualization, expecially for nanopore technology. &lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:10pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Orvane is built on Qt, Eigen, HDF5, FFTW, Boost, QCustomPlot and other open-source projects, and aims to bring the tools of scientific computing for mathematics, science and engineering together in one native workbench.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:10pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Please see &lt;/span&gt;&lt;a href=&quot;https://orvane.readthedocs.io/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;the online tutorials&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt; for more help.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;meta charset=&quot;utf-8&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Microsoft YaHei UI&apos;; font-size:9pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Orvane 是一款集数据分析与可视化于一体的图形界面软件，尤其面向纳米孔技术。&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:10pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Orvane 基于 Qt、Eigen、HDF5、FFTW、Boost、QCustomPlot 等开源项目构建，旨在将数学、科学与工程领域的科学计算工具汇集于一个原生工作台中。&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:10pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;更多帮助请参阅&lt;/span&gt;&lt;a href=&quot;https://orvane.readthedocs.io/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;在线教程&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;。&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>DialogBaseline</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="79"/>
        <source>method type</source>
        <translation>方法类型</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="121"/>
        <source>between curose</source>
        <translation>光标之间</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="143"/>
        <source>Full Trace</source>
        <translation>全部数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="162"/>
        <source>Data Range</source>
        <translation>数据范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="227"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="237"/>
        <source>keep baseline</source>
        <translation>保留基线</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="244"/>
        <source>subtract baseline</source>
        <translation>扣除基线</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="1"/>
        <source>func</source>
        <translation>方法</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/baselineadjust.ui" line="1"/>
        <source>segmentation</source>
        <translation>分段</translation>
    </message>
</context>
<context>
    <name>DialogExportRawdata</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="28"/>
        <source>Data source:</source>
        <translation>数据源：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="49"/>
        <source>Time data？</source>
        <translation>时间数据？</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="71"/>
        <source>Raw Data？</source>
        <translation>原始数据？</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="93"/>
        <source>Fit Data？</source>
        <translation>拟合数据？</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="114"/>
        <source>Save Type:</source>
        <translation>保存方式：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="133"/>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="185"/>
        <source>Filename:</source>
        <translation>文件名：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="226"/>
        <source>File Type</source>
        <translation>文件类型</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="263"/>
        <source>Single File</source>
        <translation>单个文件</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="288"/>
        <source>Separate Files</source>
        <translation>分别保存</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="314"/>
        <source>Analyzed</source>
        <translation>已分析</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="336"/>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rawexportform.ui" line="349"/>
        <source>Marked</source>
        <translation>已标记</translation>
    </message>
</context>
<context>
    <name>DialogExportTB</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/tableexportform.ui" line="14"/>
        <source>Target:</source>
        <translation>目标：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/tableexportform.ui" line="23"/>
        <source>To Orvane</source>
        <translation>导出到 Orvane</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/tableexportform.ui" line="33"/>
        <source>To File</source>
        <translation>导出到文件</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/tableexportform.ui" line="58"/>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
</context>
<context>
    <name>DialogFetchdata</name>
    <message>
        <location filename="../../src/widget/orvspewidget/spedataui/fetchdata.ui" line="42"/>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>提取光谱</translation>
    </message>
    <message>
        <source>Cross Section</source>
        <translation>截面</translation>
    </message>
    <message>
        <source>Full image</source>
        <translation>整幅图像</translation>
    </message>
    <message>
        <source>Custom ROI</source>
        <translation>自定义 ROI</translation>
    </message>
    <message>
        <source>Current Frame</source>
        <translation>当前帧</translation>
    </message>
    <message>
        <source>All Frame</source>
        <translation>所有帧</translation>
    </message>
    <message>
        <source>X unit</source>
        <translation>X 单位</translation>
    </message>
    <message>
        <source>wavelength / nm</source>
        <translation>波长 / nm</translation>
    </message>
    <message>
        <source>Raman shift / cm^{-1}</source>
        <translation>拉曼位移 / cm^{-1}</translation>
    </message>
    <message>
        <source>Wavenumber / cm^{-1}</source>
        <translation>波数 / cm^{-1}</translation>
    </message>
    <message>
        <source>laser wavelength </source>
        <translation>激光波长 </translation>
    </message>
    <message>
        <source>method</source>
        <translation>方法</translation>
    </message>
    <message>
        <source>remove background</source>
        <translation>扣除背景</translation>
    </message>
</context>
<context>
    <name>DialogIV</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/ivcurveform.ui" line="90"/>
        <source>Full Trace</source>
        <translation>全部数据</translation>
    </message>
    <message>
        <source>Curent Channel</source>
        <translation>电流通道</translation>
    </message>
    <message>
        <source>Voltage Channel</source>
        <translation>电压通道</translation>
    </message>
    <message>
        <source>between Curose</source>
        <translation>游标之间</translation>
    </message>
</context>
<context>
    <name>DialogSTFT</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="32"/>
        <source>Data setup</source>
        <translation>数据设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="54"/>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="112"/>
        <source>output</source>
        <translation>输出</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="136"/>
        <source>Figure</source>
        <translation>图形</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="158"/>
        <source>Result Data</source>
        <translation>结果数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="182"/>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="274"/>
        <source>parm setup</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="296"/>
        <source>Window</source>
        <translation>窗函数</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/stftform.ui" line="434"/>
        <source>Scalling</source>
        <translation>缩放方式</translation>
    </message>
    <message>
        <source>Current Signal</source>
        <translation>当前信号</translation>
    </message>
    <message>
        <source>All Signal</source>
        <translation>全部信号</translation>
    </message>
    <message>
        <source>Completed Signal</source>
        <translation>已完成信号</translation>
    </message>
    <message>
        <source>Marked Signal</source>
        <translation>已标记信号</translation>
    </message>
</context>
<context>
    <name>Dialog_Superlets</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/superletform.ui" line="32"/>
        <source>Data setup</source>
        <translation>数据设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/superletform.ui" line="54"/>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/superletform.ui" line="112"/>
        <source>output</source>
        <translation>输出</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/superletform.ui" line="136"/>
        <source>Figure</source>
        <translation>图形</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/superletform.ui" line="158"/>
        <source>Result Data</source>
        <translation>结果数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/superletform.ui" line="182"/>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/superletform.ui" line="284"/>
        <source>parm setup</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>Current Signal</source>
        <translation>当前信号</translation>
    </message>
    <message>
        <source>All Signal</source>
        <translation>全部信号</translation>
    </message>
    <message>
        <source>Completed Signal</source>
        <translation>已完成信号</translation>
    </message>
    <message>
        <source>Marked Signal</source>
        <translation>已标记信号</translation>
    </message>
</context>
<context>
    <name>Dialog_dataspan</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/dataspan.ui" line="34"/>
        <source>Data Range:</source>
        <translation>数据范围：</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/dataspan.ui" line="56"/>
        <source>between curose</source>
        <translation>光标之间</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/dataspan.ui" line="75"/>
        <source>Full Trace</source>
        <translation>全部数据</translation>
    </message>
</context>
<context>
    <name>Dialog_dropdata</name>
    <message>
        <source>Add Data Range</source>
        <translation>添加数据范围</translation>
    </message>
</context>
<context>
    <name>Dialog_fillvalues</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/fillvalues.ui" line="6"/>
        <source>Fillvalues</source>
        <translation>填充数值</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/fillvalues.ui" line="15"/>
        <source>linspace</source>
        <translation>线性间隔</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/fillvalues.ui" line="24"/>
        <source>logspace</source>
        <translation>对数间隔</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/fillvalues.ui" line="33"/>
        <source>Random</source>
        <translation>随机数</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/fillvalues.ui" line="45"/>
        <source>Start</source>
        <translation>起始值</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/fillvalues.ui" line="52"/>
        <source>Step</source>
        <translation>步长</translation>
    </message>
</context>
<context>
    <name>Dialog_generate_table</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="15"/>
        <source>Rows:</source>
        <translation>行数：</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="33"/>
        <source>Cols:</source>
        <translation>列数：</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="145"/>
        <source>Start</source>
        <translation>起始</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="160"/>
        <source>Step</source>
        <translation>步长</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>distributions</source>
        <translation>分布</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>Figuredata</source>
        <translation>图表数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>others (Pydata)</source>
        <translation>其他 (Pydata)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>Tab 1</source>
        <translation>页 1</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>Tab 2</source>
        <translation>页 2</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>Tab 3</source>
        <translation>页 3</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>Tab 4</source>
        <translation>页 4</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>Random</source>
        <translation>随机</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/datageneratorform.ui" line="1"/>
        <source>empty</source>
        <translation>空</translation>
    </message>
</context>
<context>
    <name>Dialog_markovchain</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/markovchain.ui" line="15"/>
        <source>Column</source>
        <translation>列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/markovchain.ui" line="28"/>
        <source>Cut values</source>
        <translation>切分值</translation>
    </message>
</context>
<context>
    <name>Dialog_normalize</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/normalizeform.ui" line="12"/>
        <source>Method</source>
        <translation>方法</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/normalizeform.ui" line="26"/>
        <source>To all</source>
        <translation>整表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/normalizeform.ui" line="33"/>
        <source> To Col</source>
        <translation> 按列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/normalizeform.ui" line="1"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>Dialog_renamecolumns</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/renamecolumns.ui" line="7"/>
        <source>Reset Names</source>
        <translation>重设列名</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/renamecolumns.ui" line="15"/>
        <source>prefix</source>
        <translation>前缀</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/renamecolumns.ui" line="29"/>
        <source>suffix</source>
        <translation>后缀</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/renamecolumns.ui" line="42"/>
        <source>use number</source>
        <translation>使用数字</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/renamecolumns.ui" line="50"/>
        <source>use letter</source>
        <translation>使用字母</translation>
    </message>
</context>
<context>
    <name>Dialogmeltsetup</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/meltsetup.ui" line="6"/>
        <source>Dialog</source>
        <translation>逆透视</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/meltsetup.ui" line="16"/>
        <source>Columns</source>
        <translation>列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/meltsetup.ui" line="36"/>
        <source>id_vars</source>
        <translation>标识列 (id_vars)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/meltsetup.ui" line="54"/>
        <source>value_vars</source>
        <translation>数值列 (value_vars)</translation>
    </message>
</context>
<context>
    <name>Dialogpivotsetup</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/pivotsetup.ui" line="6"/>
        <source>Dialog</source>
        <translation>透视</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/pivotsetup.ui" line="16"/>
        <source>Columns</source>
        <translation>列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/pivotsetup.ui" line="36"/>
        <source>Pivot Index</source>
        <translation>透视索引</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/pivotsetup.ui" line="54"/>
        <source>Pivot Columns</source>
        <translation>透视列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/pivotsetup.ui" line="72"/>
        <source>Pivot Values</source>
        <translation>透视值</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/pivotsetup.ui" line="106"/>
        <source>aggfunc</source>
        <translation>聚合函数</translation>
    </message>
</context>
<context>
    <name>Dialogrcplot</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rcplotform.ui" line="32"/>
        <source>Data setup</source>
        <translation>数据设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rcplotform.ui" line="54"/>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rcplotform.ui" line="112"/>
        <source>output</source>
        <translation>输出</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rcplotform.ui" line="136"/>
        <source>Figure</source>
        <translation>图形</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rcplotform.ui" line="158"/>
        <source>Result Data</source>
        <translation>结果数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rcplotform.ui" line="182"/>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rcplotform.ui" line="274"/>
        <source>parm setup</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>Current Signal</source>
        <translation>当前信号</translation>
    </message>
    <message>
        <source>All Signal</source>
        <translation>全部信号</translation>
    </message>
    <message>
        <source>Completed Signal</source>
        <translation>已完成信号</translation>
    </message>
    <message>
        <source>Marked Signal</source>
        <translation>已标记信号</translation>
    </message>
</context>
<context>
    <name>DivizadeDuvoVur</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1657"/>
        <source>%1 could not be opened: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="427"/>
        <source>A run is working on the model: wait for it to finish.</source>
        <translation>模型正在运行：请等待其完成。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="426"/>
        <source>Alert</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1863"/>
        <source>Analysis</source>
        <translation>分析</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="299"/>
        <source>Auto Search</source>
        <translation>自动搜索</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1889"/>
        <source>Before IDMS, need run cutsignal first!</source>
        <translation>运行 IDMS 之前，需先运行信号切割！</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1756"/>
        <source>Break Running</source>
        <translation>中断运行</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1190"/>
        <source>Choose the stretch in Manual mode first.</source>
        <translation>请先在手动模式下选择数据段。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="294"/>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="296"/>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1489"/>
        <source>Export markersignal</source>
        <translation>导出标记信号</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1498"/>
        <source>Export markersignal finished!</source>
        <translation>标记信号导出完成！</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1907"/>
        <source>Finished</source>
        <translation></translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="2061"/>
        <source>No signal has an event table yet.</source>
        <translation>尚无信号拥有事件表。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1348"/>
        <source>No signal has an event table yet: there is no result to send.</source>
        <translation>尚无信号拥有事件表：没有可发送的结果。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1604"/>
        <source>Nothing was written to %1.</source>
        <translation>未向 %1 写入任何内容。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="504"/>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="304"/>
        <source>Open Python file</source>
        <translation>打开 Python 文件</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="298"/>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="302"/>
        <source>Restart</source>
        <translation>重启</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="303"/>
        <source>RunScript</source>
        <translation>运行脚本</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1987"/>
        <source>Select a signal first.</source>
        <translation>请先选择一个信号。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1792"/>
        <source>The console needs a model: open a trace or a model file first.</source>
        <translation>控制台需要模型：请先打开一条曲线或一个模型文件。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1599"/>
        <source>The file type of %1 is not one the table can be written as.</source>
        <translation>表格无法写成 %1 的文件类型。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1267"/>
        <source>The query cannot be read: %1</source>
        <translation>无法解析查询：%1</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1278"/>
        <source>The query fails on %1: %2</source>
        <translation>查询在 %1 上失败：%2</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1635"/>
        <source>The toolbox holds no model to save.</source>
        <translation>工具箱中没有可保存的模型。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1859"/>
        <source>These signals failed:
%1</source>
        <translation>以下信号失败：
%1</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1855"/>
        <source>batch</source>
        <translation>批处理</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="349"/>
        <source>boundary point</source>
        <translation>边界点</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1921"/>
        <source>figure</source>
        <translation>图形</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="643"/>
        <source>level line</source>
        <translation>水平线</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1853"/>
        <source>progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="500"/>
        <source>signal list</source>
        <translation>信号列表</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="786"/>
        <source>time line</source>
        <translation>时间线</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="355"/>
        <source>view range</source>
        <translation>视图范围</translation>
    </message>
    <message>
        <source>Data Query</source>
        <translation>数据查询</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>电流</translation>
    </message>
    <message>
        <source>baseline</source>
        <translation>基线</translation>
    </message>
    <message>
        <source>threshold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>The event search failed.</source>
        <translation>事件搜索失败。</translation>
    </message>
</context>
<context>
    <name>DivizadeDuvoVurUi</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="82"/>
        <source>%1 must be an integer above 0, not &apos;%2&apos;.</source>
        <translation>%1 必须是大于 0 的整数，而不是 &apos;%2&apos;。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="570"/>
        <source>A batch is still running. Stop it and close the toolbox?</source>
        <translation>批处理仍在运行。停止它并关闭工具箱吗？</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>分析</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="271"/>
        <source>Choose a folder to write into.</source>
        <translation>请选择要写入的文件夹。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="546"/>
        <source>Choose an image size (pixel); 0 keeps the signal&apos;s own length.</source>
        <translation>请选择图像尺寸（像素）；0 表示保持信号自身长度。</translation>
    </message>
    <message>
        <source>ClearAll</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="543"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="157"/>
        <source>Edit Mode</source>
        <translation>编辑模式</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="213"/>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="189"/>
        <source>Export Rawdata</source>
        <translation>导出原始数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="117"/>
        <source>Export Result Table</source>
        <translation>导出结果表</translation>
    </message>
    <message>
        <source>ExportMS</source>
        <translation>导出标记信号</translation>
    </message>
    <message>
        <source>ExportRawData</source>
        <translation>导出原始数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="195"/>
        <source>File Type</source>
        <translation>文件类型</translation>
    </message>
    <message>
        <source>FitPlot</source>
        <translation>拟合图</translation>
    </message>
    <message>
        <source>Hist</source>
        <translation>直方图</translation>
    </message>
    <message>
        <source>InfoFig</source>
        <translation>信息图</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>加载</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1772"/>
        <source>Open Python file</source>
        <translation>打开 Python 文件</translation>
    </message>
    <message>
        <source>PSD</source>
        <translation></translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="201"/>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>RawPlot</source>
        <translation>原始图</translation>
    </message>
    <message>
        <source>ResetAll</source>
        <translation>全部重置</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="375"/>
        <source>Result data needs a folder (path).</source>
        <translation>结果数据需要一个文件夹（路径）。</translation>
    </message>
    <message>
        <source>STFT</source>
        <translation></translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="118"/>
        <source>Save Table</source>
        <translation>保存表格</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="197"/>
        <source>Save Type</source>
        <translation>保存类型</translation>
    </message>
    <message>
        <source>ShowCursor</source>
        <translation>显示光标</translation>
    </message>
    <message>
        <source>ShowIPY</source>
        <translation>显示控制台</translation>
    </message>
    <message>
        <source>Superlets</source>
        <translation></translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="158"/>
        <source>The file &apos;%1&apos; has no type the table can be written as (%2).</source>
        <translation>文件 &apos;%1&apos; 的类型不是表格可写成的类型（%2）。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="275"/>
        <source>The file name is empty.</source>
        <translation>文件名为空。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="47"/>
        <source>The folder &apos;%1&apos; does not exist.</source>
        <translation>文件夹 &apos;%1&apos; 不存在。</translation>
    </message>
    <message>
        <source>Unmark</source>
        <translation>取消标记</translation>
    </message>
    <message>
        <source>addsignal</source>
        <translation>添加信号</translation>
    </message>
    <message>
        <source>autoscale</source>
        <translation>自动缩放</translation>
    </message>
    <message>
        <source>del signal</source>
        <translation>删除信号</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="156"/>
        <source>event table</source>
        <translation>事件表</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="585"/>
        <source>key</source>
        <translation>键</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="517"/>
        <source>order_min (%1) must not exceed order_max (%2).</source>
        <translation>order_min（%1）不能大于 order_max（%2）。</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="340"/>
        <source>output</source>
        <translation>输出</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="339"/>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>query</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>rcplots</source>
        <translation>参数图</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="368"/>
        <source>region</source>
        <translation>区域</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxpanels.cpp" line="148"/>
        <source>signal list</source>
        <translation>信号列表</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="428"/>
        <source>PSD Analysis Setup</source>
        <translation>PSD 分析设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="456"/>
        <source>STFT Analysis Setup</source>
        <translation>STFT 分析设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="486"/>
        <source>Superlets Analysis Setup</source>
        <translation>Superlets 分析设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="525"/>
        <source>Recurrence Plot Setup</source>
        <translation>递归图设置</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not an integer</source>
        <translation>%1：“%2”不是整数</translation>
    </message>
</context>
<context>
    <name>Divizadeduvovur</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="317"/>
        <source>Data Query</source>
        <translation>数据查询</translation>
    </message>
</context>
<context>
    <name>DrawAsker</name>
    <message>
        <location filename="../../src/apps/visualization/dialogdrawasker.cpp" line="1"/>
        <source>Computing the figure&apos;s statistics ...</source>
        <translation>正在计算图形的统计量 ...</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/drawasker.cpp" line="1"/>
        <source>Set columns</source>
        <translation>设置列数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/drawasker.cpp" line="1"/>
        <source>Enter colum num:</source>
        <translation>输入列数：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/drawasker.cpp" line="1"/>
        <source>Set twin x or y</source>
        <translation>设置双 x 轴或双 y 轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/drawasker.cpp" line="1"/>
        <source>twin:</source>
        <translation>双轴：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/drawasker.cpp" line="1"/>
        <source>Set Plot orientation</source>
        <translation>设置绘图方向</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/drawasker.cpp" line="1"/>
        <source>orientation:</source>
        <translation>方向：</translation>
    </message>
</context>
<context>
    <name>EditDelegate</name>
    <message>
        <location filename="../../src/widget/tablewidget/sheetdelegates.cpp" line="259"/>
        <source>Column %1 holds %2 values and cannot hold %3</source>
        <translation>列 %1 存放 %2 类型的值，无法存放 %3</translation>
    </message>
</context>
<context>
    <name>FDialog</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/filter.ui" line="28"/>
        <source>filter type</source>
        <translation>滤波器类型</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/filter.ui" line="79"/>
        <source>padding</source>
        <translation>填充方式</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/filter.ui" line="274"/>
        <source>order</source>
        <translation>阶数</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/filter.ui" line="312"/>
        <source>Data Range</source>
        <translation>数据范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/filter.ui" line="328"/>
        <source>between cursors</source>
        <translation>光标之间</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/filter.ui" line="341"/>
        <source>Full Trace</source>
        <translation>全部数据</translation>
    </message>
</context>
<context>
    <name>Fig2DCore</name>
    <message>
        <source>Axes Setting</source>
        <translation>坐标轴设置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="944"/>
        <source>A twin axis takes no twin axis of its own!</source>
        <translation>双坐标轴不能再添加自己的双坐标轴！</translation>
    </message>
    <message>
        <source>Add infinity line</source>
        <translation>添加无限直线</translation>
    </message>
    <message>
        <source>Add infinity span</source>
        <translation>添加无限区域</translation>
    </message>
    <message>
        <source>Add twin Xaxis</source>
        <translation>添加双 X 轴</translation>
    </message>
    <message>
        <source>Add twin Yaxis</source>
        <translation>添加双 Y 轴</translation>
    </message>
    <message>
        <source>Back to previous view</source>
        <translation>返回上一视图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="1092"/>
        <source>Canvas Setting</source>
        <translation>画布设置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="1493"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>CollapseAll</source>
        <translation>全部折叠</translation>
    </message>
    <message>
        <source>Configure subplot</source>
        <translation>配置子图</translation>
    </message>
    <message>
        <source>Copy To Ai</source>
        <translation>复制为矢量图</translation>
    </message>
    <message>
        <source>Copy as Bitmap</source>
        <translation>复制为位图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="1494"/>
        <source>Delete the current figure!</source>
        <translation>将删除当前图形！</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="937"/>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>ExpandAall</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="1512"/>
        <source>Export ORV Figure</source>
        <translation>导出ORV图片</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="1115"/>
        <source>Figure Options</source>
        <translation>图形选项</translation>
    </message>
    <message>
        <source>Figure Save</source>
        <translation>保存图形</translation>
    </message>
    <message>
        <source>Forward to next view</source>
        <translation>前进到下一视图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="950"/>
        <source>It seems have already a twinx exist</source>
        <translation></translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="951"/>
        <source>It seems have already a twiny exist</source>
        <translation>似乎已经存在双 Y 轴</translation>
    </message>
    <message>
        <source>Left button pans, Right button zooms</source>
        <translation></translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="1174"/>
        <source>Not parm have in copy.</source>
        <translation>剪贴板中没有参数。</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="1173"/>
        <source>Paste Error</source>
        <translation>粘贴错误</translation>
    </message>
    <message>
        <source>Plot Setup</source>
        <translation>绘图设置</translation>
    </message>
    <message>
        <source>Reset original view</source>
        <translation>重置为原始视图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="938"/>
        <source>This type axes don&apos;t support twin axis!</source>
        <translation>此类坐标轴不支持双坐标轴！</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/orvfig/base/figurecore.cpp" line="948"/>
        <source>Waraing</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Zoom to rectangl</source>
        <translation>矩形缩放</translation>
    </message>
    <message>
        <source>autoscale</source>
        <translation>自动缩放</translation>
    </message>
    <message>
        <source>copy all setup</source>
        <translation>复制全部设置</translation>
    </message>
    <message>
        <source>delete Axes</source>
        <translation>删除坐标轴</translation>
    </message>
    <message>
        <source>delete artist</source>
        <translation>删除图元</translation>
    </message>
    <message>
        <source>export fig</source>
        <translation>导出图形</translation>
    </message>
    <message>
        <source>paste all setup</source>
        <translation>粘贴全部设置</translation>
    </message>
    <message>
        <source>refreash</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>FigEditerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="12"/>
        <source>Figax</source>
        <translation>图形</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="14"/>
        <source>SizeModel</source>
        <translation>尺寸模式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="16"/>
        <source>Width(cm)</source>
        <translation>宽度(cm)</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="18"/>
        <source>Height(cm)</source>
        <translation>高度(cm)</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="20"/>
        <source>Facecolor</source>
        <translation>背景色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="21"/>
        <source>suptitle</source>
        <translation>总标题</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="24"/>
        <source>supxlabel</source>
        <translation>总 X 轴标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="27"/>
        <source>supylabel</source>
        <translation>总 Y 轴标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="32"/>
        <source>Axes</source>
        <translation>坐标轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="41"/>
        <source>Curves</source>
        <translation>曲线</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="48"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="49"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figurestyler.ui" line="50"/>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>FigLineprefs</name>
    <message>
        <source>Line Setting</source>
        <translation>线条设置</translation>
    </message>
</context>
<context>
    <name>FigpropsForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="40"/>
        <source>SizeModel</source>
        <translation>尺寸模式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="101"/>
        <source>Width(cm)</source>
        <translation>宽度(cm)</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="142"/>
        <source>Height(cm)</source>
        <translation>高度(cm)</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="183"/>
        <source>Facecolor</source>
        <translation>背景色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="208"/>
        <source>Auto tight layout</source>
        <translation>自动紧凑布局</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="227"/>
        <source>subplots</source>
        <translation>子图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="667"/>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="689"/>
        <source>H Align</source>
        <translation>水平对齐</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="730"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="752"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="774"/>
        <source>location</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="796"/>
        <source>V Align</source>
        <translation>垂直对齐</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="899"/>
        <source>supylabel</source>
        <translation>总 Y 轴标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="921"/>
        <source>supxlabel</source>
        <translation>总 X 轴标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="1053"/>
        <source>suptitle</source>
        <translation>总标题</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="1358"/>
        <source>Align XLabel</source>
        <translation>对齐 X 轴标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/figprops.ui" line="1393"/>
        <source>Align YLabel</source>
        <translation>对齐 Y 轴标签</translation>
    </message>
    <message>
        <source>Customed</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>SCI one Column</source>
        <translation>SCI 单栏</translation>
    </message>
    <message>
        <source>SCI 1/2 Column</source>
        <translation>SCI 1/2 栏</translation>
    </message>
    <message>
        <source>SCI 1/4 Column</source>
        <translation>SCI 1/4 栏</translation>
    </message>
    <message>
        <source>top</source>
        <comment>subplot</comment>
        <translation>上</translation>
    </message>
    <message>
        <source>bottom</source>
        <comment>subplot</comment>
        <translation>下</translation>
    </message>
    <message>
        <source>left</source>
        <comment>subplot</comment>
        <translation>左</translation>
    </message>
    <message>
        <source>right</source>
        <comment>subplot</comment>
        <translation>右</translation>
    </message>
    <message>
        <source>wspace</source>
        <comment>subplot</comment>
        <translation>列间距</translation>
    </message>
    <message>
        <source>hspace</source>
        <comment>subplot</comment>
        <translation>行间距</translation>
    </message>
    <message>
        <source>height_ratios</source>
        <comment>subplot</comment>
        <translation>高度比例</translation>
    </message>
</context>
<context>
    <name>FigureexportForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figureexport.ui" line="8"/>
        <source>Figure Export</source>
        <translation>导出图形</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figureexport.ui" line="12"/>
        <source>Filename</source>
        <translation>文件名</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figureexport.ui" line="13"/>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figureexport.ui" line="20"/>
        <source>Dpi</source>
        <translation>分辨率 (dpi)</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figureexport.ui" line="22"/>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figureexport.ui" line="25"/>
        <source>Transparent</source>
        <translation>透明背景</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figureexport.ui" line="26"/>
        <source>UseFigName</source>
        <translation>使用图名</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/figureexport.cpp" line="24"/>
        <source>Select Folder</source>
        <translation>选择文件夹</translation>
    </message>
</context>
<context>
    <name>Figuresave</name>
    <message>
        <source>&quot;%1&quot; is no folder: give the whole path of an existing folder.</source>
        <translation>“%1”不是文件夹：请给出一个已有文件夹的完整路径。</translation>
    </message>
    <message>
        <source>Please give a file name.</source>
        <translation>请给出文件名。</translation>
    </message>
    <message>
        <source>%1 cannot be written: the folder %2 does not exist. Choose an existing folder and save again.</source>
        <translation>无法写入 %1：文件夹 %2 不存在。请选择一个已有的文件夹后再保存。</translation>
    </message>
    <message>
        <source>%1 could not be written:
%2</source>
        <translation>无法写入 %1：
%2</translation>
    </message>
    <message>
        <source>%1 cannot be written: a figure is saved as %2, not as &quot;%3&quot;. Give the file one of these endings.</source>
        <translation>无法写入 %1：图形可保存为 %2，而不是“%3”。请给文件其中一种扩展名。</translation>
    </message>
</context>
<context>
    <name>FiguresaveForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figuresave.ui" line="7"/>
        <source>Figure Save</source>
        <translation>保存图形</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figuresave.ui" line="10"/>
        <source>Filename</source>
        <translation>文件名</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figuresave.ui" line="12"/>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figuresave.ui" line="17"/>
        <source>Dpi</source>
        <translation>分辨率 (dpi)</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figuresave.ui" line="19"/>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/figuresave.ui" line="22"/>
        <source>Transparent</source>
        <translation>透明背景</translation>
    </message>
</context>
<context>
    <name>Fittingform</name>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="14"/>
        <source>Curve Fit Tools</source>
        <translation>曲线拟合工具</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="70"/>
        <source>Data of FigObj</source>
        <translation>图形对象数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="105"/>
        <source>DataSource</source>
        <translation>数据源</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="175"/>
        <source>Xdata</source>
        <translation>X 数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="194"/>
        <source>Ydata</source>
        <translation>Y 数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="236"/>
        <source>Results</source>
        <translation>结果</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="256"/>
        <source>Build-in Model</source>
        <translation>内置模型</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="278"/>
        <source>Multi Model</source>
        <translation>多模型</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="300"/>
        <source>Customed Model</source>
        <translation>自定义模型</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="340"/>
        <source>Tab1</source>
        <translation>内置</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="358"/>
        <source>Model:</source>
        <translation>模型：</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="393"/>
        <source>Degree:</source>
        <translation>阶数：</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="428"/>
        <source>Equation:</source>
        <translation>方程：</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="436"/>
        <source>Tab2</source>
        <translation>多模型</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="485"/>
        <source>Tab3</source>
        <translation>自定义</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="531"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:14pt; font-style:italic; color:#ff7403;&quot;&gt;Customed Model need set the initial value!&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:14pt; font-style:italic; color:#ff7403;&quot;&gt;自定义模型需要设置初始值！&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="544"/>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="588"/>
        <source>Auto Parms</source>
        <translation>自动参数</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="604"/>
        <source>FitRange:</source>
        <translation>拟合范围：</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="670"/>
        <source>To</source>
        <translation>到</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="713"/>
        <source>idle...</source>
        <translation>空闲…</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="748"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="604"/>
        <source>Fit</source>
        <translation>拟合</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="792"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingform.ui" line="802"/>
        <source>Method</source>
        <translation>方法</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;f(x)&lt;/span&gt;=&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;f(x)&lt;/span&gt;=&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>Fittingwidget</name>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="225"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="236"/>
        <source>Copy To Ai</source>
        <translation>复制为矢量图</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="237"/>
        <source>Copy as Bitmap</source>
        <translation>复制为位图</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="238"/>
        <source>Copy fit result parm</source>
        <translation>复制拟合结果参数</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="161"/>
        <source>Figure menu</source>
        <translation>图形菜单</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="145"/>
        <source>Home</source>
        <translation>初始视图</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="134"/>
        <source>Model kind</source>
        <translation>模型类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="147"/>
        <source>Pan</source>
        <translation>平移</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="151"/>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingwidget.cpp" line="149"/>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
</context>
<context>
    <name>Fontform</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/fontform.ui" line="8"/>
        <source>Font Selector</source>
        <translation>字体选择器</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/fontform.ui" line="11"/>
        <source>FontName</source>
        <translation>字体名称</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/fontform.ui" line="12"/>
        <source>FontStyle</source>
        <translation>字体样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/fontform.ui" line="16"/>
        <source>FontSize</source>
        <translation>字号</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/fontform.ui" line="22"/>
        <source>FontWeight</source>
        <translation>字重</translation>
    </message>
</context>
<context>
    <name>Fontlayout</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colorbutton.cpp" line="478"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colorbutton.cpp" line="472"/>
        <source>Pick a font</source>
        <translation>选择字体</translation>
    </message>
</context>
<context>
    <name>FormBox</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="13"/>
        <source>boxs</source>
        <translation>箱体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="20"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="55"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="145"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="173"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="33"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="123"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="40"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="130"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="48"/>
        <source>caps</source>
        <translation>须端线</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="68"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="158"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="186"/>
        <source>linecolor</source>
        <translation>线条颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="76"/>
        <source>means</source>
        <translation>均值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="83"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="97"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="110"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="138"/>
        <source>medians</source>
        <translation>中位线</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/boxstyler.ui" line="166"/>
        <source>whiskers</source>
        <translation>须线</translation>
    </message>
</context>
<context>
    <name>FormTexts</name>
    <message>
        <source>Language switch</source>
        <translation>切换语言</translation>
    </message>
</context>
<context>
    <name>Form_imwia</name>
    <message>
        <location filename="../../src/fileio/importform.ui" line="69"/>
        <source>Additional options</source>
        <translation>其他选项</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="129"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="33"/>
        <source>Column separator:</source>
        <translation>列分隔符：</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="98"/>
        <source>Comments:</source>
        <translation>注释符：</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="57"/>
        <source>EOL</source>
        <translation>行尾</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="11"/>
        <source>FilePath</source>
        <translation>文件路径</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="6"/>
        <source>Form</source>
        <translation>导入向导</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="136"/>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="138"/>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="117"/>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="21"/>
        <source>Raw Text</source>
        <translation>原始文本</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="52"/>
        <source>Row separator:</source>
        <translation>行分隔符：</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="38"/>
        <source>Tab</source>
        <translation>制表符</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="105"/>
        <source>Transpose</source>
        <translation>转置</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="134"/>
        <source>Up</source>
        <translation>上一步</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="41"/>
        <source>Whitespace</source>
        <translation>空白</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="90"/>
        <source>header:</source>
        <translation>表头行：</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="44"/>
        <source>other</source>
        <translation>其他</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="83"/>
        <source>skipFooter</source>
        <translation>跳过末尾行</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importform.ui" line="76"/>
        <source>skipRow:</source>
        <translation>跳过行：</translation>
    </message>
</context>
<context>
    <name>Formula</name>
    <message>
        <source>the formula &apos;%1&apos; uses %2, which is not one of the names it can read here: correct the name</source>
        <translation>公式“%1”使用了 %2，它不是此处可读取的名称：请更正该名称</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; calls %2, which is no function it knows: correct the name</source>
        <translation>公式“%1”调用了 %2，这不是已知的函数：请更正该名称</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; has nothing to compute: write an expression</source>
        <translation>公式“%1”没有可计算的内容：请写出表达式</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; cannot be read at column %2: correct it there</source>
        <translation>公式“%1”在第 %2 列无法读取：请在该处更正</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; cannot be read: correct it</source>
        <translation>公式“%1”无法读取：请更正</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; divides by zero: change the divisor</source>
        <translation>公式“%1”除以零：请更改除数</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; computes with text: use columns of numbers there</source>
        <translation>公式“%1”对文本进行计算：请在该处使用数值列</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; cannot be computed (%2): correct it</source>
        <translation>公式“%1”无法计算（%2）：请更正</translation>
    </message>
    <message>
        <source>the query &apos;%1&apos; does not give one true/false value per row: write a condition, such as A &gt; 0</source>
        <translation>查询“%1”没有为每一行给出一个真/假值：请写出条件，例如 A &gt; 0</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; assigns to no column: write it as D = A + B</source>
        <translation>公式“%1”没有赋值给任何列：请写成 D = A + B 的形式</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; cannot assign to %2: write a column&apos;s name before the =</source>
        <translation>公式“%1”无法赋值给 %2：请在 = 前写出列名</translation>
    </message>
</context>
<context>
    <name>GetPieInitParm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/pieinitparm.cpp" line="19"/>
        <source>Set Plot InitParm</source>
        <translation>设置绘图初始参数</translation>
    </message>
</context>
<context>
    <name>GetboxInitParm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/artistdefaults.cpp" line="11"/>
        <source>Set Plot InitParm</source>
        <translation>设置绘图初始参数</translation>
    </message>
</context>
<context>
    <name>GrouperForm</name>
    <message>
        <location filename="../../src/ui/extensions/grouper.ui" line="25"/>
        <source>Methods</source>
        <translation>方法</translation>
    </message>
    <message>
        <location filename="../../src/ui/extensions/grouper.ui" line="44"/>
        <source>normalization</source>
        <translation>归一化</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>设置聚类参数</translation>
    </message>
</context>
<context>
    <name>Grouperpramget</name>
    <message>
        <location filename="../../src/widget/toolwidget/grouperparms.cpp" line="19"/>
        <source>Set cluster parm</source>
        <translation>设置聚类参数</translation>
    </message>
    <message>
        <location filename="../../src/widget/toolwidget/grouperparms.cpp" line="32"/>
        <source>Methods</source>
        <translation>方法</translation>
    </message>
    <message>
        <location filename="../../src/widget/toolwidget/grouperparms.cpp" line="35"/>
        <source>normalization</source>
        <translation>归一化</translation>
    </message>
</context>
<context>
    <name>Heatmapsetdialog</name>
    <message>
        <source>Heatmap Init</source>
        <translation>热图设置</translation>
    </message>
    <message>
        <source>Colormesh Init</source>
        <translation>色块网格设置</translation>
    </message>
</context>
<context>
    <name>Hist2dstyler</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/hist2dprefs.cpp" line="41"/>
        <source>Max</source>
        <translation>最大值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/hist2dprefs.cpp" line="40"/>
        <source>Min</source>
        <translation>最小值</translation>
    </message>
</context>
<context>
    <name>HiststylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="19"/>
        <source>legend</source>
        <translation>图例</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="33"/>
        <source>Bins</source>
        <translation>分箱</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="42"/>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="65"/>
        <source>binNum</source>
        <translation>分箱数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="72"/>
        <source>Range</source>
        <translation>范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="99"/>
        <source>To</source>
        <translation>到</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="106"/>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="115"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="130"/>
        <source>gapRatio</source>
        <translation>间隙比例</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="153"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="160"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="167"/>
        <source>Density</source>
        <translation>密度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="174"/>
        <source>True</source>
        <translation>是</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="181"/>
        <source>HistType</source>
        <translation>直方图类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="198"/>
        <source>Orientation</source>
        <translation>方向</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="213"/>
        <source>Applied to all hist</source>
        <translation>应用到所有直方图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="234"/>
        <source>Bin Width</source>
        <translation>箱宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histstyler.ui" line="255"/>
        <source>Hatch</source>
        <translation>填充图案</translation>
    </message>
</context>
<context>
    <name>Imageview</name>
    <message>
        <location filename="../../src/widget/orvspewidget/spectrawindow.cpp" line="232"/>
        <source>Wavelength/nm</source>
        <translation>波长/nm</translation>
    </message>
</context>
<context>
    <name>ImportWizard</name>
    <message>
        <location filename="../../src/fileio/importwizard.cpp" line="116"/>
        <source>Reading %1 ...</source>
        <translation>正在读取 %1 ...</translation>
    </message>
    <message>
        <location filename="../../src/fileio/importwizard.cpp" line="96"/>
        <source>the file is still being read</source>
        <translation>文件仍在读取中</translation>
    </message>
    <message>
        <source>Import text - %1</source>
        <translation>导入文本 - %1</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>This file is not UTF-8 text; it is shown as %1. Choose its encoding if the text does not read right.</source>
        <translation>此文件不是 UTF-8 文本，现按 %1 显示。若文字显示不对，请选择它的编码。</translation>
    </message>
</context>
<context>
    <name>InfinityLineparm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/reflinedialog.cpp" line="35"/>
        <source>Line Type</source>
        <translation>线类型</translation>
    </message>
    <message>
        <source>Infinity Line</source>
        <translation>无限长直线</translation>
    </message>
</context>
<context>
    <name>InfinitySpanparm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/refspandialog.cpp" line="40"/>
        <source>horizontal span</source>
        <translation>水平区间</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/refspandialog.cpp" line="41"/>
        <source>vertical span</source>
        <translation>垂直区间</translation>
    </message>
    <message>
        <source>Infinity Span</source>
        <translation>无限长区间</translation>
    </message>
</context>
<context>
    <name>Itempick</name>
    <message>
        <location filename="../../src/widget/toolwidget/itempicks.cpp" line="14"/>
        <source>Set Reference</source>
        <translation>设置参考</translation>
    </message>
</context>
<context>
    <name>ItempickForm</name>
    <message>
        <location filename="../../src/ui/extensions/itempick.ui" line="11"/>
        <source>Reference Sheet</source>
        <translation>参考工作表</translation>
    </message>
</context>
<context>
    <name>IvCurve</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="74"/>
        <source>IV Curve</source>
        <translation>IV 曲线</translation>
    </message>
</context>
<context>
    <name>Joinsheets</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="119"/>
        <source>Column index</source>
        <translation>列索引</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="8"/>
        <source>Dialog</source>
        <translation>合并工作表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="103"/>
        <source>Leftsheet</source>
        <translation>左工作表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/joinsheetsdialog.cpp" line="19"/>
        <source>Merge Sheet</source>
        <translation>合并工作表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="127"/>
        <source>Use Header</source>
        <translation>使用表头</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="135"/>
        <source>Use Name</source>
        <translation>使用名称</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="96"/>
        <source>cross</source>
        <translation>交叉 (cross)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="84"/>
        <source>how</source>
        <translation>方式</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="22"/>
        <source>indicator</source>
        <translation>来源标记</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="92"/>
        <source>inner</source>
        <translation>内连接 (inner)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="94"/>
        <source>left</source>
        <translation>左连接 (left)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="111"/>
        <source>left_index</source>
        <translation>左索引</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="46"/>
        <source>left_on</source>
        <translation>左键列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="30"/>
        <source>on</source>
        <translation>键列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="93"/>
        <source>outer</source>
        <translation>外连接 (outer)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="95"/>
        <source>right</source>
        <translation>右连接 (right)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="38"/>
        <source>right_index</source>
        <translation>右索引</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="54"/>
        <source>right_on</source>
        <translation>右键列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="70"/>
        <source>rightsheet</source>
        <translation>右工作表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/joinsheets.ui" line="62"/>
        <source>sort</source>
        <translation>排序</translation>
    </message>
</context>
<context>
    <name>KDEPGForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/kdepgstyler.ui" line="12"/>
        <source>eval_points</source>
        <translation>评估点数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/kdepgstyler.ui" line="28"/>
        <source>method</source>
        <translation>带宽方法</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/kdepgstyler.ui" line="43"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/kdepgstyler.ui" line="50"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/kdepgstyler.ui" line="63"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/kdepgstyler.ui" line="70"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
</context>
<context>
    <name>KernelClient</name>
    <message>
        <source>The console could not connect to its kernel: %1</source>
        <translation>控制台无法连接到它的内核：%1</translation>
    </message>
</context>
<context>
    <name>LMFitParmsWidget</name>
    <message>
        <location filename="../../src/apps/curveFitting/fitparmtable.cpp" line="18"/>
        <source>Curve Parms Setting</source>
        <translation>曲线参数设置</translation>
    </message>
</context>
<context>
    <name>LinefillstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="17"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="31"/>
        <source>Line</source>
        <translation>线条</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="38"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="51"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="64"/>
        <source>drawstyle</source>
        <translation>绘制样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="77"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="85"/>
        <source>Marker</source>
        <translation>标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="92"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="105"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="118"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="131"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="138"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="173"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="145"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="158"/>
        <source>Applied to all Lines</source>
        <translation>应用到所有线条</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linefillstyler.ui" line="166"/>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
</context>
<context>
    <name>LinestylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="17"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="31"/>
        <source>Line</source>
        <translation>线条</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="38"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="51"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="64"/>
        <source>drawstyle</source>
        <translation>绘制样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="77"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="85"/>
        <source>Marker</source>
        <translation>标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="92"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="105"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="118"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="131"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="138"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="145"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linestyler.ui" line="158"/>
        <source>Applied to all Lines</source>
        <translation>应用到所有线条</translation>
    </message>
</context>
<context>
    <name>LinexyerrorstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/linexyerrorstyler.ui" line="28"/>
        <source>Applied to all Linexyerror</source>
        <translation>应用到所有带误差棒的线条</translation>
    </message>
</context>
<context>
    <name>LineyoffsetstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="17"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="31"/>
        <source>Line</source>
        <translation>线条</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="38"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="51"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="64"/>
        <source>drawstyle</source>
        <translation>绘制样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="77"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="85"/>
        <source>Marker</source>
        <translation>标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="92"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="105"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="118"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="131"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="138"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="145"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="158"/>
        <source>Applied to all Lines</source>
        <translation>应用到所有线条</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/lineyoffsetstyler.ui" line="165"/>
        <source>offset</source>
        <translation>偏移</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../src/ui/mainwindowform.ui" line="1"/>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;meta charset=&quot;utf-8&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
hr { height: 1px; border-width: 0; }
li.unchecked::marker { content: &quot;\2610&quot;; }
li.checked::marker { content: &quot;\2612&quot;; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Microsoft YaHei UI&apos;; font-size:9pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:700;&quot;&gt;No Kernel Opened&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;meta charset=&quot;utf-8&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
hr { height: 1px; border-width: 0; }
li.unchecked::marker { content: &quot;\2610&quot;; }
li.checked::marker { content: &quot;\2612&quot;; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Microsoft YaHei UI&apos;; font-size:9pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:700;&quot;&gt;未打开内核&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ipython Console</source>
        <translation>IPython 控制台</translation>
    </message>
</context>
<context>
    <name>ManualAnalysis</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1627"/>
        <source>Save Model</source>
        <translation>保存模型</translation>
    </message>
</context>
<context>
    <name>MarkvchainInput</name>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/markovdialog.cpp" line="28"/>
        <source>Markov Chain</source>
        <translation>马尔科夫链</translation>
    </message>
</context>
<context>
    <name>MplListColor</name>
    <message>
        <source>Listed colours</source>
        <translation>列表颜色</translation>
    </message>
</context>
<context>
    <name>MplTextDia</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="7"/>
        <source>Text Editer</source>
        <translation>文本编辑器</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="9"/>
        <source>Annotations</source>
        <translation>注释</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="7"/>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="10"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="10"/>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="10"/>
        <source>TextXY</source>
        <translation>文本坐标</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="10"/>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="11"/>
        <source>Arrow</source>
        <translation>箭头</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="12"/>
        <source>arrowXY</source>
        <translation>箭头坐标</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="12"/>
        <source>Arrow style</source>
        <translation>箭头样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="12"/>
        <source>Connet style </source>
        <translation>连接样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="12"/>
        <source>Edge color</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/textnoteform.ui" line="14"/>
        <source>line width</source>
        <translation>线宽</translation>
    </message>
</context>
<context>
    <name>Musicplayer</name>
    <message>
        <source>Play Data as Music</source>
        <translation>将数据作为音乐播放</translation>
    </message>
    <message>
        <source>Cannot play %1:
%2</source>
        <translation>无法播放 %1：
%2</translation>
    </message>
    <message>
        <source>no sound output device is available</source>
        <translation>没有可用的声音输出设备</translation>
    </message>
</context>
<context>
    <name>NonlinearFitting</name>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="463"/>
        <source>Curve Fitting Tools</source>
        <translation>曲线拟合工具</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="487"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="489"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="531"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="471"/>
        <source>Data selection</source>
        <translation>数据选择</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="486"/>
        <source>Fit</source>
        <translation>拟合</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="478"/>
        <source>Fit model</source>
        <translation>拟合模型</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="507"/>
        <source>Fit progress</source>
        <translation>拟合进度</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="494"/>
        <source>Fit range</source>
        <translation>拟合范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="750"/>
        <source>Model Error: %1</source>
        <translation>模型错误：%1</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="491"/>
        <source>Start values</source>
        <translation>初始值</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="850"/>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="950"/>
        <source>fit not converged: %1</source>
        <translation>拟合未收敛：%1</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="911"/>
        <source>fit stopped</source>
        <translation>拟合已停止</translation>
    </message>
    <message>
        <location filename="../../src/apps/curveFitting/fittingentry.cpp" line="509"/>
        <source>run fitting... %1 evaluations</source>
        <translation>正在拟合… 已计算 %1 次</translation>
    </message>
    <message>
        <source>This window does not offer data for curve fitting</source>
        <translation>此窗口不提供曲线拟合的数据</translation>
    </message>
    <message>
        <source>The %1 does not offer data for curve fitting</source>
        <translation>%1 不提供曲线拟合的数据</translation>
    </message>
    <message>
        <source>The sheet window holds no sheet to fit</source>
        <translation>工作表窗口中没有可拟合的工作表</translation>
    </message>
    <message>
        <source>The sheet %1 has %2 column(s); curve fitting needs an x and a y column</source>
        <translation>工作表 %1 只有 %2 列；曲线拟合需要一个 x 列和一个 y 列</translation>
    </message>
    <message>
        <source>The figure has no line or histogram to fit</source>
        <translation>图形中没有可拟合的曲线或直方图</translation>
    </message>
    <message>
        <source>Curve fitting takes its data from a sheet or a figure, not from a %1 window</source>
        <translation>曲线拟合的数据来自工作表或图形，而不是 %1 窗口</translation>
    </message>
    <message>
        <source>No model is chosen</source>
        <translation>未选择模型</translation>
    </message>
    <message>
        <source>Choose both models of the sum</source>
        <translation>请选择求和的两个模型</translation>
    </message>
    <message>
        <source>Type a formula in x first</source>
        <translation>请先输入关于 x 的公式</translation>
    </message>
    <message>
        <source>No model is built yet</source>
        <translation>尚未建立模型</translation>
    </message>
    <message>
        <source>The source sheet %1 was deleted; open the window again</source>
        <translation>源工作表 %1 已被删除；请重新打开窗口</translation>
    </message>
    <message>
        <source>No point lies in the fit range</source>
        <translation>拟合范围内没有数据点</translation>
    </message>
    <message>
        <source>No fit has finished yet</source>
        <translation>尚无完成的拟合</translation>
    </message>
    <message>
        <source>Fitting Error!</source>
        <translation>拟合错误！</translation>
    </message>
    <message>
        <source>fitting success!</source>
        <translation>拟合成功！</translation>
    </message>
    <message>
        <source>run fitting...</source>
        <translation>正在拟合...</translation>
    </message>
    <message>
        <source>rsquared: 1 - var(residual) / var(y), each variance about its own mean. R-squared under [[Fit Statistics]]: lmfit&apos;s 1 - sum(residual^2) / sum((y - mean(y))^2), which also counts a constant offset of the fit.</source>
        <translation>rsquared：1 - var(residual) / var(y)，两个方差各自围绕其均值计算。[[Fit Statistics]] 下的 R-squared：lmfit 的 1 - sum(residual^2) / sum((y - mean(y))^2)，它也计入拟合的常数偏移。</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; is wrong at column %2: correct it</source>
        <translation>公式“%1”第 %2 列有误，请更正</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; cannot be read: correct it</source>
        <translation>公式“%1”无法读取，请更正</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; has no x: write it in x</source>
        <translation>公式“%1”中没有 x，请用 x 书写</translation>
    </message>
    <message>
        <source>the formula &apos;%1&apos; uses the function %2 as a parameter: call it, as %2(x), or name the parameter otherwise</source>
        <translation>公式“%1”把函数 %2 当作参数使用：请以 %2(x) 的形式调用它，或为该参数另取名称</translation>
    </message>
</context>
<context>
    <name>OLSdailog</name>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/sheetutilitydialogs.cpp" line="97"/>
        <source>OLS FIT</source>
        <translation>最小二乘拟合</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/sheetutilitydialogs.cpp" line="117"/>
        <source>X column</source>
        <translation>X 列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/sheetutilitydialogs.cpp" line="121"/>
        <source>Y column</source>
        <translation>Y 列</translation>
    </message>
</context>
<context>
    <name>ORVModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Sweeps</source>
        <translation>扫描数</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>事件数</translation>
    </message>
    <message>
        <source>figType</source>
        <translation>图形类型</translation>
    </message>
    <message>
        <source>%1 is not a list of names</source>
        <translation>%1 不是名称列表</translation>
    </message>
    <message>
        <source>%1 holds a %2, not a name</source>
        <translation>%1 含有一个 %2，而不是名称</translation>
    </message>
    <message>
        <source>%1: %2 is missing; the folder opens without its recordings and spectra</source>
        <translation>%1：缺少 %2；该文件夹打开时不含其记录和频谱</translation>
    </message>
    <message>
        <source>%1: %2 is missing; the folder opens without its workbooks</source>
        <translation>%1：缺少 %2；该文件夹打开时不含其工作簿</translation>
    </message>
    <message>
        <source>%1: %2 is missing; the folder opens without its figures</source>
        <translation>%1：缺少 %2；该文件夹打开时不含其图形</translation>
    </message>
    <message>
        <source>%1: the member &quot;%2&quot; is no container of a folder and is left out</source>
        <translation>%1：成员“%2”不是文件夹的容器，已略去</translation>
    </message>
    <message>
        <source>%1 names %2 more than once; each opened once</source>
        <translation>%1 多次列出 %2；每项只打开一次</translation>
    </message>
    <message>
        <source>%1 does not name %2, which the file holds; opened after the listed ones</source>
        <translation>%1 未列出文件中含有的 %2；已在列出的项之后打开</translation>
    </message>
    <message>
        <source>%1 names %2, which the file holds but could not be read (its index finds no group of that name); the folder opened without it</source>
        <translation>%1 列出了文件中含有的 %2，但无法读取（其索引找不到该名称的组）；该文件夹打开时不含此项</translation>
    </message>
    <message>
        <source>%1 names %2, which the file holds but could not be read (its index finds no group of those names); the folder opened without them</source>
        <translation>%1 列出了文件中含有的 %2，但无法读取（其索引找不到这些名称的组）；该文件夹打开时不含这些项</translation>
    </message>
    <message>
        <source>%1; its recordings and spectra were read from their groups: %2</source>
        <translation>%1；其记录和频谱已从各自的组读取：%2</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>%1; its workbooks were read from their groups: %2</source>
        <translation>%1；其工作簿已从各自的组读取：%2</translation>
    </message>
    <message>
        <source>%1, folder &quot;%2&quot;</source>
        <translation>%1，文件夹“%2”</translation>
    </message>
    <message>
        <source>%1: the name of the group &quot;%2&quot; is not valid UTF-8 text; it opened as &quot;%3&quot;, the name a save gives it</source>
        <translation>%1：组“%2”的名称不是有效的 UTF-8 文本；已以“%3”打开，保存时使用此名称</translation>
    </message>
    <message>
        <source>save project failed! %1 keeps its previous content.</source>
        <translation>项目保存失败！%1 保留其原有内容。</translation>
    </message>
    <message>
        <source>save project failed! %1 was not created.</source>
        <translation>项目保存失败！%1 未被创建。</translation>
    </message>
    <message>
        <source>%1 names %2, which the file holds but could not be read (its index finds no group of that name); the workbook opened without it</source>
        <translation>%1 列出了文件中含有的 %2，但无法读取（其索引找不到该名称的组）；该工作簿打开时不含此项</translation>
    </message>
    <message>
        <source>%1 names %2, which the file holds but could not be read (its index finds no group of those names); the workbook opened without them</source>
        <translation>%1 列出了文件中含有的 %2，但无法读取（其索引找不到这些名称的组）；该工作簿打开时不含这些项</translation>
    </message>
</context>
<context>
    <name>ORVTableWidget</name>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="337"/>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="338"/>
        <source>Eval</source>
        <translation>计算</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="339"/>
        <source>Sheet</source>
        <translation>工作表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="465"/>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="468"/>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>NewSheet</source>
        <translation>新建工作表</translation>
    </message>
    <message>
        <source>DelSheet</source>
        <translation>删除工作表</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>升序</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>降序</translation>
    </message>
    <message>
        <source>NewCol</source>
        <translation>新建列</translation>
    </message>
    <message>
        <source>DelCols</source>
        <translation>删除列</translation>
    </message>
    <message>
        <source>DelRows</source>
        <translation>删除行</translation>
    </message>
    <message>
        <source>DropNanRows</source>
        <translation>删除空值行</translation>
    </message>
    <message>
        <source>Rowquery</source>
        <translation>行查询</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>AutoFill</source>
        <translation>自动填充</translation>
    </message>
    <message>
        <source>CopyData</source>
        <translation>复制数据</translation>
    </message>
    <message>
        <source>Statics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Normalization</source>
        <translation>归一化</translation>
    </message>
    <message>
        <source>Cov</source>
        <translation>协方差</translation>
    </message>
    <message>
        <source>Corr</source>
        <translation>相关系数</translation>
    </message>
    <message>
        <source>Markovchain</source>
        <translation>马尔科夫链</translation>
    </message>
    <message>
        <source>Counts</source>
        <translation>计数</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>拆分</translation>
    </message>
    <message>
        <source>Pivot</source>
        <translation>透视</translation>
    </message>
    <message>
        <source>UnPivot</source>
        <translation>逆透视</translation>
    </message>
    <message>
        <source>Des</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>OLSFit</source>
        <translation>最小二乘拟合</translation>
    </message>
    <message>
        <source>Addlog</source>
        <translation>添加日志</translation>
    </message>
    <message>
        <source>clearlog</source>
        <translation>清除日志</translation>
    </message>
    <message>
        <source>showlog</source>
        <translation>显示日志</translation>
    </message>
    <message>
        <source>exportlog</source>
        <translation>导出日志</translation>
    </message>
    <message>
        <source>copy sheet</source>
        <translation>复制工作表</translation>
    </message>
    <message>
        <source>Concat</source>
        <translation>堆叠</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>DataSheet</source>
        <translation>生成数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1372"/>
        <source>Correlation method</source>
        <translation>相关方法</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1252"/>
        <source>Customed log</source>
        <translation>自定义日志</translation>
    </message>
    <message>
        <source>Data Eval</source>
        <translation>数据计算</translation>
    </message>
    <message>
        <source>Data Query</source>
        <translation>数据查询</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1259"/>
        <source>Export ORVLog</source>
        <translation></translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1261"/>
        <source>Markdown file (*.md)</source>
        <translation>Markdown 文件 (*.md)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1372"/>
        <source>Method:</source>
        <translation>方法：</translation>
    </message>
    <message>
        <source>Patse</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1290"/>
        <source>Split Column by</source>
        <translation>按列拆分</translation>
    </message>
    <message>
        <source>TimeSum</source>
        <translation></translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1385"/>
        <source>ref value</source>
        <translation>参考值</translation>
    </message>
    <message>
        <source>renamecolumns</source>
        <translation>重命名列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1385"/>
        <source>spit value</source>
        <translation>拆分值</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1252"/>
        <source>text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>transcope</source>
        <translation>转置</translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yerr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>xerr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/sheettabtools.cpp" line="1"/>
        <source>Rows: %1, Columns:%2</source>
        <translation>行: %1, 列:%2</translation>
    </message>
    <message>
        <source>Auto fill</source>
        <translation>自动填充</translation>
    </message>
    <message>
        <source>Date query</source>
        <translation>日期查询</translation>
    </message>
    <message>
        <source>Delete columns</source>
        <translation>删除列</translation>
    </message>
    <message>
        <source>Delete rows</source>
        <translation>删除行</translation>
    </message>
    <message>
        <source>Drop NaN rows</source>
        <translation>删除含 NaN 的行</translation>
    </message>
    <message>
        <source>Edit Cell</source>
        <translation>编辑单元格</translation>
    </message>
    <message>
        <source>Find and Replace</source>
        <translation>查找和替换</translation>
    </message>
    <message>
        <source>Insert columns</source>
        <translation>插入列</translation>
    </message>
    <message>
        <source>Move columns</source>
        <translation>移动列</translation>
    </message>
    <message>
        <source>OLS fit</source>
        <translation>最小二乘拟合</translation>
    </message>
    <message>
        <source>Reset Names</source>
        <translation>重设列名</translation>
    </message>
    <message>
        <source>Sort by column</source>
        <translation>按列排序</translation>
    </message>
    <message>
        <source>Update Label</source>
        <translation>更新标签</translation>
    </message>
    <message>
        <source>Update Type</source>
        <translation>更新类型</translation>
    </message>
    <message>
        <source>Value Count</source>
        <translation>值计数</translation>
    </message>
    <message>
        <source>add cluster sheet</source>
        <translation>添加聚类工作表</translation>
    </message>
    <message>
        <source>add data</source>
        <translation>添加数据</translation>
    </message>
    <message>
        <source>add fit sheet</source>
        <translation>添加拟合工作表</translation>
    </message>
    <message>
        <source>covariance</source>
        <translation>协方差</translation>
    </message>
    <message>
        <source>delete sheet</source>
        <translation>删除工作表</translation>
    </message>
    <message>
        <source>new sheet</source>
        <translation>新建工作表</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>sheet rename</source>
        <translation>重命名工作表</translation>
    </message>
    <message>
        <source>transpose</source>
        <translation>转置</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1"/>
        <source>Set Label As</source>
        <translation>设置标签为</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/orvtablewidget.cpp" line="1"/>
        <source>Set Type As</source>
        <translation>设置类型为</translation>
    </message>
    <message>
        <source>Copying %1 cells ...</source>
        <translation>正在复制 %1 个单元格 ...</translation>
    </message>
    <message>
        <source>Reading %1 pasted lines ...</source>
        <translation>正在读取粘贴的 %1 行 ...</translation>
    </message>
    <message>
        <source>Describing %1 rows ...</source>
        <translation>正在描述 %1 行 ...</translation>
    </message>
    <message>
        <source>no data selected</source>
        <translation>未选择数据</translation>
    </message>
    <message>
        <source>transcope: the sheet&apos;s %1 rows would become as many columns; a transpose makes at most %2</source>
        <translation>转置：工作表的 %1 行将变成同样多的列；转置最多生成 %2 列</translation>
    </message>
    <message>
        <source>The sheet has no columns to fit</source>
        <translation>工作表中没有可拟合的列</translation>
    </message>
    <message>
        <source>The clipboard holds no table</source>
        <translation>剪贴板中没有表格</translation>
    </message>
    <message>
        <source>CopyData: %1 rows by %2 columns are %3 cells; at most %4 go to the clipboard at once</source>
        <translation>复制数据：%1 行 × %2 列共 %3 个单元格；一次最多可复制 %4 个单元格到剪贴板</translation>
    </message>
    <message>
        <source>Patse: %1 rows by %2 columns are %3 cells; at most %4 are pasted at once</source>
        <translation>粘贴：%1 行 × %2 列共 %3 个单元格；一次最多可粘贴 %4 个单元格</translation>
    </message>
    <message>
        <source>the regular expression &quot;%1&quot; is not valid (%2): correct the pattern or the replacement</source>
        <translation>正则表达式“%1”无效（%2）：请更正模式或替换内容</translation>
    </message>
    <message>
        <source>the text tests need columns of text: choose columns of text, or a test of numbers</source>
        <translation>文本条件需要文本列：请选择文本列，或改用数值条件</translation>
    </message>
    <message>
        <source>The step was not done.</source>
        <translation>这一步未能完成。</translation>
    </message>
    <message>
        <source>the sheet &quot;%1&quot; holds a computed result and is protected: it keeps its name</source>
        <translation>工作表“%1”保存的是计算结果，受保护：名称保持不变</translation>
    </message>
    <message>
        <source>the name &quot;%1&quot; cannot be taken</source>
        <translation>名称“%1”不可用</translation>
    </message>
</context>
<context>
    <name>OrvPsdprops</name>
    <message>
        <location filename="../../src/widget/toolwidget/psdprops.cpp" line="104"/>
        <source>Sample Frequency</source>
        <translation>采样频率</translation>
    </message>
    <message>
        <location filename="../../src/widget/toolwidget/psdprops.cpp" line="117"/>
        <source>Scalling</source>
        <translation>缩放方式</translation>
    </message>
    <message>
        <location filename="../../src/widget/toolwidget/psdprops.cpp" line="105"/>
        <source>Window</source>
        <translation>窗函数</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not an integer</source>
        <translation>%1：“%2”不是整数</translation>
    </message>
    <message>
        <source>PSD Parm</source>
        <translation>PSD 参数</translation>
    </message>
    <message>
        <source>Sample Frequency (fs) must be an integer above 0, not &apos;%1&apos;.</source>
        <translation>采样频率 (fs) 必须是大于 0 的整数，而不是“%1”。</translation>
    </message>
    <message>
        <source>nfft must be an integer of at least 1, not &apos;%1&apos;.</source>
        <translation>nfft 必须是至少为 1 的整数，而不是“%1”。</translation>
    </message>
</context>
<context>
    <name>Orvane</name>
    <message>
        <source>The recording &quot;%1&quot; of &quot;%2&quot; is no longer in the open project: its result was not added</source>
        <translation>“%2”的记录“%1”已不在打开的项目中：其结果未添加</translation>
    </message>
    <message>
        <source>Please confirm the file have saved!</source>
        <translation>请确认项目文件已保存！</translation>
    </message>
    <message>
        <source>These toolboxes hold found or fitted signals that were not sent to the project; closing loses them:</source>
        <translation>以下工具箱中有已找到或已拟合、但尚未发送到项目的信号；关闭后它们将丢失：</translation>
    </message>
    <message>
        <source>Close them all the same?</source>
        <translation>仍然关闭它们吗？</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="601"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="814"/>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2026"/>
        <source>Alert</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="864"/>
        <source>Load Project</source>
        <translation>加载项目</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="865"/>
        <source>Load Project will delete current data!)</source>
        <translation>加载项目将删除当前数据！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1177"/>
        <source>Load Build in Test Model</source>
        <translation>加载内置示例项目</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1178"/>
        <source>Load Project will delete current data, please confirm!)</source>
        <translation>加载项目将删除当前数据，请确认！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="649"/>
        <source>Open Project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="761"/>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="830"/>
        <source>Open file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="646"/>
        <source>In progress Open Project ...</source>
        <translation>正在打开项目……</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="712"/>
        <source>Project Load success!</source>
        <translation>项目加载成功！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="765"/>
        <source>Project saving ......</source>
        <translation>正在保存项目……</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="806"/>
        <source>Project saving finished</source>
        <translation>项目保存完成</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="959"/>
        <source>File load success!</source>
        <translation>文件加载成功！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="935"/>
        <source>File load Failed!</source>
        <translation>文件加载失败！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="410"/>
        <source>memory waring</source>
        <translation>内存警告</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="1119"/>
        <source>Updata</source>
        <translation>更新</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="1119"/>
        <source>connection failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="1125"/>
        <source>The current version is the latest!</source>
        <translation>当前已是最新版本！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1211"/>
        <source>Delete Folder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1212"/>
        <source>Delete the folder {} with all its items?</source>
        <translation>删除文件夹 {} 及其全部项目？</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1228"/>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1228"/>
        <source>Delete the item {}?</source>
        <translation>删除项目 {}？</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1246"/>
        <source>Delete all items of {}?</source>
        <translation>删除 {} 的全部项目？</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1264"/>
        <source>Delete the checked items of {}?</source>
        <translation>删除 {} 中选中的项目？</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="602"/>
        <source>The project has unsaved changes.</source>
        <translation>项目有未保存的修改。</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="602"/>
        <source>Save them first?</source>
        <translation>是否先保存？</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="788"/>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2127"/>
        <source>Please check the results to export!</source>
        <translation>请先勾选要导出的结果！</translation>
    </message>
    <message>
        <source>Please check the figures to export!</source>
        <translation>请先勾选要导出的图片！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2134"/>
        <source>Export finished!</source>
        <translation>导出完成！</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>保存数据</translation>
    </message>
    <message>
        <source>Save Table Folder</source>
        <translation>保存 ORV 表格文件夹</translation>
    </message>
    <message>
        <source>Save Figure Folder</source>
        <translation>保存 ORV 图片文件夹</translation>
    </message>
    <message>
        <source>Data export succeed!</source>
        <translation>数据导出成功！</translation>
    </message>
    <message>
        <source>Data folder export succeed!</source>
        <translation>数据文件夹导出成功！</translation>
    </message>
    <message>
        <source>Result Export Success!</source>
        <translation>结果导出成功！</translation>
    </message>
    <message>
        <source>Please set checked the result needed export!</source>
        <translation>请勾选需要导出的结果！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="894"/>
        <source>Unsupported file type: {}</source>
        <translation>不支持的文件类型：{}</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="440"/>
        <source>Import Data</source>
        <translation>导入数据</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2130"/>
        <source>Select Folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Export Data Folder</source>
        <translation>导出 ORV 数据文件夹</translation>
    </message>
    <message>
        <source>Export Table Folder</source>
        <translation>导出 ORV 表格文件夹</translation>
    </message>
    <message>
        <source>Export Figure Folder</source>
        <translation>导出 ORV 图片文件夹</translation>
    </message>
    <message>
        <source>Nothing is checked!</source>
        <translation>没有勾选任何项目！</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="1130"/>
        <source>New version {} is available!</source>
        <translation>新版本 {} 可用！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1504"/>
        <source>Activate a recording viewer: its cursor range is drawn.</source>
        <translation>请激活一个记录查看器：将绘制其光标范围。</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1762"/>
        <source>Apply fit</source>
        <translation>应用拟合</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1382"/>
        <source>Cannot merge the selected files!</source>
        <translation>无法合并所选文件！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1627"/>
        <source>Cluster</source>
        <translation>聚类</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1628"/>
        <source>Clustering needs two columns; the sheet &quot;%1&quot; has %2.</source>
        <translation>聚类需要两列；工作表 &quot;%1&quot; 有 %2 列。</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1912"/>
        <source>Cursor range to table</source>
        <translation>光标范围转为表格</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1562"/>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1917"/>
        <source>Event extraction</source>
        <translation>事件提取</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1309"/>
        <source>Event table</source>
        <translation>事件表</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2248"/>
        <source>Export Result</source>
        <translation>导出结果</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2163"/>
        <source>Figure Export Success!</source>
        <translation>图片导出成功！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2241"/>
        <source>Saved in the folder {}</source>
        <translation>已保存到文件夹 {}</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2157"/>
        <source>Figure export failed: {}</source>
        <translation>图片导出失败：{}</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2258"/>
        <source>Figure export cancelled. Written before: {}</source>
        <translation>图片导出已取消。取消前已写入：{}</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1563"/>
        <source>No sheet window is active: open a table and select the columns to plot.</source>
        <translation>没有活动的工作表窗口：请打开一个表格并选择要绘制的列。</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1147"/>
        <source>Open orvfigure Folder</source>
        <translation>打开ORV图片文件夹</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1113"/>
        <source>Open orvfigure file</source>
        <translation>打开ORV图片文件</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2146"/>
        <source>Path not exist</source>
        <translation>路径不存在</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1376"/>
        <source>Please set checked the Table needed merge!</source>
        <translation>请勾选需要合并的表格！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2169"/>
        <source>Please set checked the figure needed export!</source>
        <translation>请勾选需要导出的图片！</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1933"/>
        <source>Recording analysis</source>
        <translation>记录分析</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="752"/>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="783"/>
        <source>Saving the project %1 ...</source>
        <translation>正在保存项目 %1 ...</translation>
    </message>
    <message>
        <source>The project file %1 changed on disk since this project was opened or saved (it %2). Replace it with the project as it is open now?</source>
        <translation>项目文件 %1 自本项目打开或保存以来已在磁盘上被改动（%2）。要用当前打开的项目替换它吗？</translation>
    </message>
    <message>
        <source>These recordings changed on disk since they were opened; the samples of these can no longer be read as they were:</source>
        <translation>以下记录自打开以来已在磁盘上被改动，下列各项的数据点已无法按原样读取：</translation>
    </message>
    <message>
        <source>%1, channel %2 of sweep %3</source>
        <translation>%1，扫描 %3 的通道 %2</translation>
    </message>
    <message>
        <source>Save the project without them?</source>
        <translation>不含这些内容保存项目吗？</translation>
    </message>
    <message>
        <source>%1, its fit trace</source>
        <translation>%1 的拟合曲线</translation>
    </message>
    <message>
        <source>Left out, changed on disk: %1</source>
        <translation>已略去（磁盘上已改动）：%1</translation>
    </message>
    <message>
        <source>Comparing the project file %1 with the one saved ...</source>
        <translation>正在将项目文件 %1 与保存时的内容比较 ...</translation>
    </message>
    <message>
        <source>Comparing the recordings with their files ...</source>
        <translation>正在将记录与其文件比较 ...</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1137"/>
        <source>Some figures could not be opened:</source>
        <translation>部分图片无法打开：</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="715"/>
        <source>Some figures of the project could not be opened:</source>
        <translation>项目中的部分图片无法打开：</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1168"/>
        <source>Some figures of {} could not be opened:</source>
        <translation>{} 中的部分图片无法打开：</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1928"/>
        <source>Spectral density</source>
        <translation>功率谱密度</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="2080"/>
        <source>The folder &quot;%1&quot; is gone: the result was not added.</source>
        <translation>文件夹 &quot;%1&quot; 已不存在：结果未添加。</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="753"/>
        <source>The project is being saved; save again once that save has ended.</source>
        <translation>项目正在保存；请在本次保存结束后再保存。</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1309"/>
        <source>The sheet of events to view:</source>
        <translation>要查看的事件工作表：</translation>
    </message>
    <message>
        <location filename="../../src/orvanegui.cpp" line="1"/>
        <source>CPU:%1% | Memory: %2M (%3%)</source>
        <translation>CPU：%1% | 内存：%2M（%3%）</translation>
    </message>
    <message>
        <source>Opening the project %1 ...</source>
        <translation>正在打开项目 %1 ...</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>save project finished!</source>
        <translation>项目保存完成！</translation>
    </message>
    <message>
        <source>Some items of the project could not be opened, or opened with parts missing:</source>
        <translation>项目中有些项无法打开，或打开时缺少部分内容：</translation>
    </message>
    <message>
        <source>A save asks before it writes the project without them.</source>
        <translation>保存前会询问是否在没有这些内容的情况下写入项目。</translation>
    </message>
    <message>
        <source>A save writes back what could not be read, as it was.</source>
        <translation>保存时会把无法读取的内容按原样写回。</translation>
    </message>
    <message>
        <source>Nothing was left out: a save writes the project as it is open now.</source>
        <translation>没有遗漏任何内容：保存时按当前打开的样子写入项目。</translation>
    </message>
    <message>
        <source>The table %1 holds no fitted signal to view</source>
        <translation>表格 %1 中没有可查看的拟合信号</translation>
    </message>
    <message>
        <source>The table %1 has no sheet %2</source>
        <translation>表格 %1 中没有工作表 %2</translation>
    </message>
    <message>
        <source>an unknown holder</source>
        <translation>未知的持有者</translation>
    </message>
    <message>
        <source>user %1 on %2, process %3</source>
        <translation>用户 %1，主机 %2，进程 %3</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>is on another computer, where the project may still be open</source>
        <translation>位于另一台计算机上，项目可能仍在那里打开</translation>
    </message>
    <message>
        <source>is no longer running</source>
        <translation>已不再运行</translation>
    </message>
    <message>
        <source>The project %1 is locked by %2, which %3.
Take over its lock (%4) and edit the project here?</source>
        <translation>项目 %1 被 %2 锁定，该持有者%3。
要接管其锁（%4）并在此编辑该项目吗？</translation>
    </message>
    <message>
        <source>No opens it read-only.</source>
        <translation>选“否”则以只读方式打开。</translation>
    </message>
    <message>
        <source>The project file %1 is open for editing in another Orvane (%2): this one cannot replace it. Save the project under another name with Save As.</source>
        <translation>项目文件 %1 正在另一个 Orvane 中编辑（%2）：此处无法替换它。请用“另存为”以其他名称保存项目。</translation>
    </message>
    <message>
        <source>The project %1 is open for editing in another Orvane (%2).
Open it read-only? Its changes can then be saved only under another name, with Save As.</source>
        <translation>项目 %1 正在另一个 Orvane 中编辑（%2）。
要以只读方式打开吗？之后其更改只能用“另存为”以其他名称保存。</translation>
    </message>
    <message>
        <source>The project opened without these parts, which a save cannot write back:</source>
        <translation>项目打开时缺少以下部分，保存时无法写回：</translation>
    </message>
    <message>
        <source>%1 changed on disk while the project was saved (it %2); it keeps that content. Save again to be asked about it, or save under another name.</source>
        <translation>保存项目期间 %1 在磁盘上被改动（%2）；该文件保留被改动后的内容。请再次保存以确认是否替换，或以其他名称保存。</translation>
    </message>
    <message>
        <source>was created by another program</source>
        <translation>已由另一个程序创建</translation>
    </message>
    <message>
        <source>Some files could not be opened, or opened with parts missing:</source>
        <translation>有些文件无法打开，或打开时缺少部分内容：</translation>
    </message>
    <message>
        <source>Reading %1 ...</source>
        <translation>正在读取 %1 ...</translation>
    </message>
    <message>
        <source>the file holds no figure</source>
        <translation>该文件不含图形</translation>
    </message>
    <message>
        <source>Some figures could not be opened, or opened with parts missing:</source>
        <translation>有些图形无法打开，或打开时缺少部分内容：</translation>
    </message>
    <message>
        <source>Some figures of {} could not be opened, or opened with parts missing:</source>
        <translation>{} 中有些图形无法打开，或打开时缺少部分内容：</translation>
    </message>
    <message>
        <source>[read-only]</source>
        <translation>[只读]</translation>
    </message>
    <message>
        <source>%1/figure &quot;%2&quot; of &apos;%3&apos; is listed but could not be read (%4); the folder opened without it</source>
        <translation>%1/图形“%2”（&apos;%3&apos;）已列出但无法读取（%4）；该文件夹打开时不含此图形</translation>
    </message>
    <message>
        <source>its index finds no group of that name</source>
        <translation>其索引找不到该名称的组</translation>
    </message>
    <message>
        <source>Project opened without some of its items</source>
        <translation>项目已打开，但缺少部分项</translation>
    </message>
    <message>
        <source>Project opened; some of its items were out of place</source>
        <translation>项目已打开；部分项位置不符</translation>
    </message>
    <message>
        <source>folder &quot;%1&quot;: %2 recordings or spectra, %3 workbooks, %4 figures</source>
        <translation>文件夹“%1”：%2 个记录或频谱，%3 个工作簿，%4 个图形</translation>
    </message>
    <message>
        <source>What opened:</source>
        <translation>已打开的内容：</translation>
    </message>
    <message>
        <source>The active window &quot;%1&quot; is not a sheet and no sheet window is open: open a table and select the columns to plot.</source>
        <translation>当前窗口“%1”不是工作表，也没有打开的工作表窗口：请打开一个表格并选择要绘制的列。</translation>
    </message>
    <message>
        <source>Update the table</source>
        <translation>更新表格</translation>
    </message>
    <message>
        <source>figure &quot;%1&quot; of &apos;%2&apos; opened without %3</source>
        <translation>“%2”的图形“%1”打开时缺少 %3</translation>
    </message>
    <message>
        <source>The table %1 holds no fitted signal to drop; a fit in the curve fitting window adds one.</source>
        <translation>表格 %1 中没有可删除的拟合信号；在拟合工具箱中拟合后才会有。</translation>
    </message>
    <message>
        <source>the name of the group &quot;%1&quot; is not valid UTF-8 text; the figure &quot;%2&quot; opened from it, and a save gives its group the figure&apos;s name</source>
        <translation>组“%1”的名称不是有效的 UTF-8 文本；图“%2”已从该组打开，保存时会以图的名称为其组命名</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>无法读取该文件。</translation>
    </message>
    <message>
        <source>The project could not be opened.</source>
        <translation>无法打开该项目。</translation>
    </message>
    <message>
        <source>The project was not saved.</source>
        <translation>项目未保存。</translation>
    </message>
    <message>
        <source>The table could not be imported.</source>
        <translation>无法导入该表。</translation>
    </message>
</context>
<context>
    <name>OrvpsdForm</name>
    <message>
        <location filename="../../src/ui/frequencyapps/orvpsd.ui" line="16"/>
        <source>Sample Frequency</source>
        <translation>采样频率</translation>
    </message>
    <message>
        <location filename="../../src/ui/frequencyapps/orvpsd.ui" line="31"/>
        <source>Window</source>
        <translation>窗函数</translation>
    </message>
    <message>
        <location filename="../../src/ui/frequencyapps/orvpsd.ui" line="96"/>
        <source>Scalling</source>
        <translation>缩放方式</translation>
    </message>
    <message>
        <location filename="../../src/ui/frequencyapps/orvpsd.ui" line="56"/>
        <source>detrend</source>
        <translation>去趋势</translation>
    </message>
    <message>
        <location filename="../../src/ui/frequencyapps/orvpsd.ui" line="76"/>
        <source>sides</source>
        <translation>频谱边</translation>
    </message>
</context>
<context>
    <name>Parameterinput</name>
    <message>
        <location filename="../../src/widget/toolwidget/parameterinput.cpp" line="98"/>
        <source>Extraction model</source>
        <translation>提取模型</translation>
    </message>
    <message>
        <location filename="../../src/widget/toolwidget/parameterinput.cpp" line="93"/>
        <source>Savitzky-Golay window</source>
        <translation>Savitzky-Golay 窗口</translation>
    </message>
    <message>
        <source>&apos;window_length&apos; must be a positive odd integer!</source>
        <translation>&apos;window_length&apos;（窗口长度）必须是正奇数！</translation>
    </message>
    <message>
        <source>&apos;polyorder&apos; must be less than &apos;window_length&apos;!</source>
        <translation>&apos;polyorder&apos;（多项式阶数）必须小于 &apos;window_length&apos;（窗口长度）！</translation>
    </message>
</context>
<context>
    <name>ParmDialog</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="95"/>
        <source>Preprocessing</source>
        <translation>预处理</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="132"/>
        <source>Wavelets</source>
        <translation>小波</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="188"/>
        <source>LowPass Filter</source>
        <translation>低通滤波</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="213"/>
        <source>Resampling</source>
        <translation>重采样</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="375"/>
        <source>Full Trace</source>
        <translation>全部数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="388"/>
        <source>In Cursor</source>
        <translation>光标内</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="416"/>
        <source>Data Range</source>
        <translation>数据范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="490"/>
        <source>General Setup</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="623"/>
        <source>Threhold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="717"/>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="739"/>
        <source>Baseline</source>
        <translation>基线</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="792"/>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="814"/>
        <source>Downward</source>
        <translation>向下</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="877"/>
        <source>ignore time less/ms:</source>
        <translation>忽略短于/ms：</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="949"/>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="995"/>
        <source>StopDiff</source>
        <translation>停止差值</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="1039"/>
        <source>BaseLineNum</source>
        <translation>基线数</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="1061"/>
        <source>ClusterNum</source>
        <translation>聚类数</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="1105"/>
        <source>Kernel Size</source>
        <translation>核大小</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/parameterdialogform.ui" line="1127"/>
        <source>StopNum</source>
        <translation>停止次数</translation>
    </message>
    <message>
        <location filename="../../src" line="1"/>
        <source>Upward</source>
        <translation>向上</translation>
    </message>
</context>
<context>
    <name>PieinitDialog</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="8"/>
        <source>explode</source>
        <translation>扇区偏移</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="9"/>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="11"/>
        <source>autopct</source>
        <translation>百分比格式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="13"/>
        <source>pctdistance</source>
        <translation>百分比距离</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="15"/>
        <source>shadow</source>
        <translation>阴影</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="16"/>
        <source>normalize</source>
        <translation>归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="17"/>
        <source>labeldistance</source>
        <translation>标签距离</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="19"/>
        <source>startangle</source>
        <translation>起始角度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pieinitstyler.ui" line="21"/>
        <source>radius</source>
        <translation>半径</translation>
    </message>
</context>
<context>
    <name>PivotDialog</name>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/pivotingdialog.cpp" line="30"/>
        <source>Pivot</source>
        <translation>透视</translation>
    </message>
</context>
<context>
    <name>PlotInput</name>
    <message>
        <source>This figure takes its data from labelled columns, not from a whole sheet or block; select the columns to plot and set a column&apos;s label to &apos;%1&apos; with Set Label As</source>
        <translation>此图形的数据取自带标签的列，而不是整个工作表或数据块；请选择要绘制的列，并用“设置标签为”把一列的标签设为 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>No column is selected; select the columns to plot and set a column&apos;s label to &apos;%1&apos; with Set Label As</source>
        <translation>未选择任何列；请选择要绘制的列，并用“设置标签为”把一列的标签设为 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>No selected column is labelled &apos;%1&apos;; set a column&apos;s label to &apos;%1&apos; with Set Label As</source>
        <translation>所选列中没有标签为“%1”的列；请用“设置标签为”把一列的标签设为“%1”</translation>
    </message>
</context>
<context>
    <name>Polygonstyler2Form</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/polygonstyler2.ui" line="10"/>
        <source>label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/polygonstyler2.ui" line="15"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/polygonstyler2.ui" line="22"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/polygonstyler2.ui" line="35"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
</context>
<context>
    <name>PolygonstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/polygonstyler.ui" line="13"/>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
</context>
<context>
    <name>PsdForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/psdform.ui" line="10"/>
        <source>Sample Frequency</source>
        <translation>采样频率</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/psdform.ui" line="12"/>
        <source>Window</source>
        <translation>窗函数</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>功率谱密度参数</translation>
    </message>
</context>
<context>
    <name>PsdpropsForm</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="32"/>
        <source>Data setup</source>
        <translation>数据设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="54"/>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="112"/>
        <source>output</source>
        <translation>输出</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="136"/>
        <source>Figure</source>
        <translation>图形</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="158"/>
        <source>Result Data</source>
        <translation>结果数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="182"/>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="289"/>
        <source>parm setup</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="311"/>
        <source>Window</source>
        <translation>窗函数</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/psdprops.ui" line="438"/>
        <source>Scalling</source>
        <translation>缩放方式</translation>
    </message>
    <message>
        <source>Current Signal</source>
        <translation>当前信号</translation>
    </message>
    <message>
        <source>All Signal</source>
        <translation>全部信号</translation>
    </message>
    <message>
        <source>Completed Signal</source>
        <translation>已完成信号</translation>
    </message>
    <message>
        <source>Marked Signal</source>
        <translation>已标记信号</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../../src/widget/basewidget/asker.cpp" line="1"/>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <location filename="../../src/widget/basewidget/asker.cpp" line="1"/>
        <source>Refused</source>
        <translation>已拒绝</translation>
    </message>
    <message>
        <location filename="../../src/widget/basewidget/asker.cpp" line="1"/>
        <source>%1 failed:
%2</source>
        <translation>%1 失败：
%2</translation>
    </message>
    <message>
        <location filename="../../src/widget/basewidget/asker.cpp" line="1"/>
        <source>%1 refused:
%2</source>
        <translation>%1 被拒绝：
%2</translation>
    </message>
    <message>
        <location filename="../../src/utils/orvbase/busywork.cpp" line="1"/>
        <source>Busy</source>
        <translation>忙碌</translation>
    </message>
    <message>
        <location filename="../../src/utils/orvbase/busywork.cpp" line="1"/>
        <source>The work could not be started: the system has no thread left for it.</source>
        <translation>无法开始该工作：系统已没有可用的线程。</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>处理中</translation>
    </message>
    <message>
        <source>Saving the figure %1 ...</source>
        <translation>正在保存图形 %1 ...</translation>
    </message>
    <message>
        <source>Copying the figure ...</source>
        <translation>正在复制图形 ...</translation>
    </message>
    <message>
        <source>Figure Save</source>
        <translation>保存图形</translation>
    </message>
    <message>
        <source>Copy as Bitmap</source>
        <translation>复制为位图</translation>
    </message>
    <message>
        <source>Copying %1 cells ...</source>
        <translation>正在复制 %1 个单元格 ...</translation>
    </message>
    <message>
        <source>Sorting %1 rows ...</source>
        <translation>正在排序 %1 行 ...</translation>
    </message>
    <message>
        <source>Restoring the order of %1 rows ...</source>
        <translation>正在恢复 %1 行的顺序 ...</translation>
    </message>
    <message>
        <source>Pasting %1 cells ...</source>
        <translation>正在粘贴 %1 个单元格 ...</translation>
    </message>
    <message>
        <source>Computing the %1 sheet ...</source>
        <translation>正在计算 %1 表 ...</translation>
    </message>
    <message>
        <source>Copying the %1 cells of %2 ...</source>
        <translation>正在复制 %2 的 %1 个单元格 ...</translation>
    </message>
    <message>
        <source>Computing the %1 of %2 columns ...</source>
        <translation>正在计算 %2 列的 %1 ...</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>选择颜色</translation>
    </message>
    <message>
        <source>Select Font</source>
        <translation>选择字体</translation>
    </message>
</context>
<context>
    <name>QueryDialog</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rowquery.ui" line="16"/>
        <source>expression:</source>
        <translation>表达式：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rowquery.ui" line="33"/>
        <source>local var</source>
        <translation>局部变量</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rowquery.ui" line="40"/>
        <source>Operator</source>
        <translation>运算符</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/rowquery.ui" line="47"/>
        <source>Functions</source>
        <translation>函数</translation>
    </message>
</context>
<context>
    <name>ReflineForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/reflineform.ui" line="10"/>
        <source>Line Type</source>
        <translation>线类型</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>无限长直线</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>斜线</translation>
    </message>
    <message>
        <source>By</source>
        <translation>依据</translation>
    </message>
    <message>
        <source>VLine</source>
        <translation>竖直线</translation>
    </message>
    <message>
        <source>HLine</source>
        <translation>水平线</translation>
    </message>
</context>
<context>
    <name>RefspanForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/refspanform.ui" line="11"/>
        <source>horizontal span</source>
        <translation>水平区间</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/refspanform.ui" line="12"/>
        <source>vertical span</source>
        <translation>垂直区间</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>无限长区间</translation>
    </message>
</context>
<context>
    <name>RichJupyterWidget</name>
    <message>
        <location filename="../../src/widget/qtipython/richjupyterwidget.cpp" line="349"/>
        <source>The kernel has ended.</source>
        <translation>内核已结束。</translation>
    </message>
    <message>
        <location filename="../../src/widget/qtipython/richjupyterwidget.cpp" line="889"/>
        <source>Restarting kernel...</source>
        <translation>正在重启内核...</translation>
    </message>
    <message>
        <location filename="../../src/widget/qtipython/richjupyterwidget.cpp" line="922"/>
        <source>Ending the kernel...</source>
        <translation>正在结束内核...</translation>
    </message>
</context>
<context>
    <name>SNSDISEditer</name>
    <message>
        <source>Displot Editer</source>
        <translation>分布图编辑器</translation>
    </message>
</context>
<context>
    <name>ScatterlabelstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterlabelstyler.ui" line="27"/>
        <source>Applied to all labellines</source>
        <translation>应用到所有标签线</translation>
    </message>
</context>
<context>
    <name>Scattermarginstyler</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/scattermarginprefs.cpp" line="76"/>
        <source>Bin width</source>
        <translation>箱宽</translation>
    </message>
</context>
<context>
    <name>ScattermarginstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="22"/>
        <source>Scatter</source>
        <translation>散点</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="28"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="42"/>
        <source>Marker</source>
        <translation>标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="49"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="63"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="76"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="218"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="452"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="89"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="256"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="490"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="96"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="263"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="497"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="103"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="115"/>
        <source>HistX</source>
        <translation>X 直方图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="121"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="356"/>
        <source>legend</source>
        <translation>图例</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="135"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="370"/>
        <source>Bins</source>
        <translation>分箱</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="144"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="379"/>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="168"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="402"/>
        <source>binNum</source>
        <translation>分箱数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="175"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="409"/>
        <source>Range</source>
        <translation>范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="184"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="418"/>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="191"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="425"/>
        <source>To</source>
        <translation>到</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="233"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="467"/>
        <source>gapRatio</source>
        <translation>间隙比例</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="270"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="504"/>
        <source>Density</source>
        <translation>密度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="277"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="518"/>
        <source>HistType</source>
        <translation>直方图类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="294"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="535"/>
        <source>Orientation</source>
        <translation>方向</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="309"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="511"/>
        <source>True</source>
        <translation>是</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="330"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="564"/>
        <source>Bin Width</source>
        <translation>箱宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scattermarginstyler.ui" line="350"/>
        <source>HistY</source>
        <translation>Y 直方图</translation>
    </message>
</context>
<context>
    <name>ScatterstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="16"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="30"/>
        <source>Marker</source>
        <translation>标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="37"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="51"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="64"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="77"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="84"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="91"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/scatterstyler.ui" line="102"/>
        <source>Applied to all scatter</source>
        <translation>应用到所有散点</translation>
    </message>
</context>
<context>
    <name>Seekreplace</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="42"/>
        <source>*DataType</source>
        <translation>*数据类型</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="16"/>
        <source>All Sheet</source>
        <translation>整个工作表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="235"/>
        <source>Case</source>
        <translation>区分大小写</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="48"/>
        <source>Columns</source>
        <translation>列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="8"/>
        <source>Dialog</source>
        <translation>查找和替换</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="55"/>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="118"/>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="62"/>
        <source>Numeric</source>
        <translation>数值</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="253"/>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="25"/>
        <source>Search Range</source>
        <translation>搜索范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="145"/>
        <source>String</source>
        <translation>字符串</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="75"/>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="111"/>
        <source>and</source>
        <translation>且</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="68"/>
        <source>condition</source>
        <translation>条件</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="201"/>
        <source>contain</source>
        <translation>包含</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="17"/>
        <source>custom columns</source>
        <translation>自定义列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="199"/>
        <source>endwith</source>
        <translation>结尾为</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="151"/>
        <source>expression</source>
        <translation>表达式</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="34"/>
        <source>float</source>
        <translation>浮点数</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="33"/>
        <source>int</source>
        <translation>整数</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="258"/>
        <source>matched</source>
        <translation>匹配部分</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="202"/>
        <source>not contain</source>
        <translation>不包含</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="200"/>
        <source>not endwith</source>
        <translation>结尾不为</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="198"/>
        <source>not startwith</source>
        <translation>开头不为</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="103"/>
        <source>or</source>
        <translation>或</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="194"/>
        <source>regex</source>
        <translation>正则表达式</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="197"/>
        <source>startwith</source>
        <translation>开头为</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="32"/>
        <source>str</source>
        <translation>字符串</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/seekreplace.ui" line="264"/>
        <source>whole cell</source>
        <translation>整个单元格</translation>
    </message>
</context>
<context>
    <name>SeekreplaceDialog</name>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/seekreplacedialog.cpp" line="31"/>
        <source>Find and Replace</source>
        <translation>查找和替换</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/seekreplacedialog.cpp" line="128"/>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/seekreplacedialog.cpp" line="129"/>
        <source>no meets columns！</source>
        <translation>没有符合条件的列！</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not an integer</source>
        <translation>%1：“%2”不是整数</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not a number</source>
        <translation>%1：“%2”不是数字</translation>
    </message>
    <message>
        <source>first condition</source>
        <translation>第一个条件</translation>
    </message>
    <message>
        <source>second condition</source>
        <translation>第二个条件</translation>
    </message>
    <message>
        <source>replacement</source>
        <translation>替换值</translation>
    </message>
</context>
<context>
    <name>Sheettoolbox</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/sheetlistform.ui" line="30"/>
        <source>Eval</source>
        <translation>计算</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/sheetlistform.ui" line="18"/>
        <source>Filter</source>
        <translation>筛选</translation>
    </message>
</context>
<context>
    <name>Snspairstyler</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/snspairprefs.cpp" line="1"/>
        <source>PairPlot Editer</source>
        <translation>配对图编辑器</translation>
    </message>
</context>
<context>
    <name>Snsviolinstyler</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/artistsetter/snsviolinprefs.cpp" line="1"/>
        <source>Violinchart Editer</source>
        <translation>小提琴图编辑器</translation>
    </message>
</context>
<context>
    <name>Spectraldensitydialog</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/spectraldensitydialog.cpp" line="97"/>
        <source>Sample Frequency</source>
        <translation>采样频率</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/spectraldensitydialog.cpp" line="99"/>
        <source>Window</source>
        <translation>窗函数</translation>
    </message>
    <message>
        <source>PSD Parm</source>
        <translation>功率谱密度参数</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is no whole number</source>
        <translation>%1：“%2”不是整数</translation>
    </message>
</context>
<context>
    <name>Spectraview</name>
    <message>
        <location filename="../../src/widget/orvspewidget/spectraview.cpp" line="72"/>
        <source>Extract Spectrum</source>
        <translation>提取光谱</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvspewidget/spectraview.cpp" line="73"/>
        <source>No spectrum was extracted: %1</source>
        <translation>未提取到光谱：%1</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvspewidget/spedataui/spectraview.ui" line="1"/>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvspewidget/spedataui/spectraview.ui" line="1"/>
        <source>Regions</source>
        <translation>区域</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>laser: the Raman shift needs a laser wavelength above 0 nm</source>
        <translation>激光：拉曼位移需要大于 0 nm 的激光波长</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>频谱</translation>
    </message>
</context>
<context>
    <name>Spectrawindow</name>
    <message>
        <location filename="../../src/widget/orvspewidget/spectrawindow.cpp" line="691"/>
        <source>Extract Spectrum</source>
        <translation>提取光谱</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvspewidget/spectrawindow.cpp" line="841"/>
        <source>idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>Rect ROI</source>
        <translation>矩形 ROI</translation>
    </message>
    <message>
        <source>Line ROI</source>
        <translation>线形 ROI</translation>
    </message>
    <message>
        <source>rfROI</source>
        <translation>参考 ROI</translation>
    </message>
    <message>
        <source>rfOffset</source>
        <translation>参考偏移</translation>
    </message>
</context>
<context>
    <name>Stacksheets</name>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="81"/>
        <source>Column index</source>
        <translation>列索引</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/stacksheetsdialog.cpp" line="19"/>
        <source>Concat Sheet</source>
        <translation>拼接工作表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="8"/>
        <source>Dialog</source>
        <translation>拼接工作表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/stacksheetsdialog.cpp" line="39"/>
        <source>Only one sheet is selected！</source>
        <translation>只选择了一个工作表！</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="62"/>
        <source>Use Header</source>
        <translation>使用表头</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="35"/>
        <source>Use Name</source>
        <translation>使用名称</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/stacksheetsdialog.cpp" line="38"/>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="54"/>
        <source>along Column</source>
        <translation>沿列</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="53"/>
        <source>along Row</source>
        <translation>沿行</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="26"/>
        <source>axis</source>
        <translation>方向</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="120"/>
        <source>ignor_index</source>
        <translation>忽略索引</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="72"/>
        <source>inner</source>
        <translation>内连接 (inner)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="110"/>
        <source>input a list separate with&quot;,&quot;</source>
        <translation>输入以&quot;,&quot;分隔的列表</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="44"/>
        <source>join</source>
        <translation>连接方式</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="90"/>
        <source>keys</source>
        <translation>键</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="73"/>
        <source>outer</source>
        <translation>外连接 (outer)</translation>
    </message>
    <message>
        <location filename="../../src/widget/tablewidget/tableui/stacksheets.ui" line="17"/>
        <source>sheet</source>
        <translation>工作表</translation>
    </message>
</context>
<context>
    <name>SubplotToolDialog</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/figtoolbar.cpp" line="1"/>
        <source>Subplot Configuration</source>
        <translation>子图配置</translation>
    </message>
</context>
<context>
    <name>ToolboxparmForm</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="60"/>
        <source>Preprocessing</source>
        <translation>预处理</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="108"/>
        <source>Wavelets</source>
        <translation>小波</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="160"/>
        <source>LowPass Filter</source>
        <translation>低通滤波</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="183"/>
        <source>Resampling</source>
        <translation>重采样</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="391"/>
        <source>General Setup</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="534"/>
        <source>Threhold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="616"/>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="636"/>
        <source>Baseline</source>
        <translation>基线</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="687"/>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="768"/>
        <source>ignore time less/ms:</source>
        <translation>忽略短于/ms：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="838"/>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="889"/>
        <source>StopDiff</source>
        <translation>停止差值</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="931"/>
        <source>BaseLineNum</source>
        <translation>基线数</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="951"/>
        <source>ClusterNum</source>
        <translation>聚类数</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="993"/>
        <source>Kernel Size</source>
        <translation>核大小</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxparmform.ui" line="1013"/>
        <source>StopNum</source>
        <translation>停止次数</translation>
    </message>
</context>
<context>
    <name>Traceviewer</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="101"/>
        <source>..Idle..</source>
        <translation>..空闲..</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="115"/>
        <source>Add a drop range</source>
        <translation>添加删除范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="257"/>
        <source>Alert</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="260"/>
        <source>All-point histogram</source>
        <translation>全点直方图</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_processing.cpp" line="327"/>
        <source>Close the recording viewer</source>
        <translation>关闭记录查看器</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="288"/>
        <source>Concatenate sweeps</source>
        <translation>拼接扫描</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_processing.cpp" line="88"/>
        <source>Denoise the channel</source>
        <translation>通道降噪</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="485"/>
        <source>Detrend</source>
        <translation>去趋势</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="132"/>
        <source>Draw the %1 figure</source>
        <translation>绘制 %1 图</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="111"/>
        <source>Drop the marked ranges</source>
        <translation>删除标记范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="265"/>
        <source>Evaluate the expression</source>
        <translation>计算表达式</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_extraction.cpp" line="142"/>
        <source>Event extraction</source>
        <translation>事件提取</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_extraction.cpp" line="205"/>
        <source>Event search for the toolbox</source>
        <translation>为工具箱搜索事件</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="197"/>
        <source>Export data in curose</source>
        <translation>导出光标内数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="205"/>
        <source>Export the cursor range</source>
        <translation>导出光标范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_processing.cpp" line="82"/>
        <source>Filter the channel</source>
        <translation>通道滤波</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="336"/>
        <source>Fit the baseline</source>
        <translation>拟合基线</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="595"/>
        <source>Hand the range to the nanopore toolbox</source>
        <translation>将范围交给纳米孔工具箱</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="282"/>
        <source>IV curve</source>
        <translation>IV 曲线</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="90"/>
        <source>In progress ...</source>
        <translation>进行中 ...</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="113"/>
        <source>Leave the delete mode</source>
        <translation>退出删除模式</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_extraction.cpp" line="240"/>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="217"/>
        <source>Play the cursor range as sound</source>
        <translation>将光标范围作为声音播放</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/traceviewer.ui" line="14"/>
        <source>Recording</source>
        <translation>记录</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="219"/>
        <source>Save music file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer.cpp" line="206"/>
        <source>Saved %1</source>
        <translation>已保存 %1</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_extraction.cpp" line="251"/>
        <source>Signal Cutting failed!..Idle...</source>
        <translation>信号切割失败！..空闲...</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_extraction.cpp" line="250"/>
        <source>Signal Cutting finished!..Idle...</source>
        <translation>信号切割完成！..空闲...</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_extraction.cpp" line="222"/>
        <source>Signal extraction failed!..Idle...</source>
        <translation>信号提取失败！..空闲...</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_extraction.cpp" line="242"/>
        <source>Signal extraction finished!..Idle...</source>
        <translation>信号提取完成！..空闲...</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="170"/>
        <source>Spectral density</source>
        <translation>功率谱密度</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_extraction.cpp" line="267"/>
        <source>Start manual analysis!..Idle...</source>
        <translation>开始手动分析！..空闲...</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/traceviewer_analysis.cpp" line="202"/>
        <source>Superlet map</source>
        <translation>Superlet 图</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/sampledataui/traceviewer.ui" line="82"/>
        <source>toolBar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>Wait draw the trend line</source>
        <translation>等待绘制趋势线</translation>
    </message>
    <message>
        <source>Wait Drop data</source>
        <translation>等待删除数据</translation>
    </message>
    <message>
        <source>Runing baselineadjustting...</source>
        <translation>正在调整基线...</translation>
    </message>
    <message>
        <source>a computation on this channel is still running; try again when it ends</source>
        <translation>此通道上的计算仍在进行；请在其结束后重试</translation>
    </message>
    <message>
        <source>the cursor range holds no samples; place the second cursor right of the first</source>
        <translation>光标范围内没有采样点；请把第二个光标放在第一个的右侧</translation>
    </message>
    <message>
        <source>an IV curve takes one point per sweep; the recording has one sweep</source>
        <translation>IV 曲线每个扫描取一个点；此记录只有一个扫描</translation>
    </message>
    <message>
        <source>an IV curve needs a voltage and a current channel; the sweep %1 has one channel</source>
        <translation>IV 曲线需要一个电压通道和一个电流通道；扫描 %1 只有一个通道</translation>
    </message>
    <message>
        <source>a denoise or filter dialog is open and shares the preview curve; close it first</source>
        <translation>降噪或滤波对话框已打开并共用预览曲线；请先关闭它</translation>
    </message>
    <message>
        <source>a fit on this channel is still running; try again when it ends</source>
        <translation>此通道上的拟合仍在进行；请在其结束后重试</translation>
    </message>
    <message>
        <source>the range holds no samples; place the second cursor right of the first</source>
        <translation>该范围内没有采样点；请把第二个光标放在第一个的右侧</translation>
    </message>
    <message>
        <source>the channel %1 holds fewer than two samples; there is no trend</source>
        <translation>通道 %1 的采样点少于两个；没有趋势</translation>
    </message>
    <message>
        <source>the nanopore toolbox cannot receive a segment in this build yet; nothing was handed over</source>
        <translation>此版本的纳米孔工具箱尚不能接收片段；没有移交任何内容</translation>
    </message>
    <message>
        <source>the sweeps could not be concatenated</source>
        <translation>无法拼接这些扫描</translation>
    </message>
    <message>
        <source>the expression gives a single value, not a trace; channel &quot;%1&quot; was not changed</source>
        <translation>表达式只给出一个值，而不是一条迹线；通道“%1”未被更改</translation>
    </message>
    <message>
        <source>the expression gives %1 samples where channel &quot;%2&quot; needs %3; it was not changed</source>
        <translation>表达式给出 %1 个采样点，而通道“%2”需要 %3 个；通道未被更改</translation>
    </message>
    <message>
        <source>Signal extraction failed.</source>
        <translation>信号提取失败。</translation>
    </message>
    <message>
        <source>Signal cutting failed.</source>
        <translation>信号切割失败。</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
</context>
<context>
    <name>Tracewindow</name>
    <message>
        <source>Baseline</source>
        <translation>基线</translation>
    </message>
    <message>
        <source>Bring Cursor1</source>
        <translation>移来光标1</translation>
    </message>
    <message>
        <source>Bring Cursor2</source>
        <translation>移来光标2</translation>
    </message>
    <message>
        <source>Bring Cursors</source>
        <translation>移来光标</translation>
    </message>
    <message>
        <source>Detrend</source>
        <translation>去趋势</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>滤波</translation>
    </message>
    <message>
        <source>Hist</source>
        <translation>直方图</translation>
    </message>
    <message>
        <source>I-V</source>
        <translation>IV 曲线</translation>
    </message>
    <message>
        <source>Nanopore</source>
        <translation>纳米孔</translation>
    </message>
    <message>
        <source>PSD</source>
        <translation>功率谱</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>反转</translation>
    </message>
    <message>
        <source>ToMatFile</source>
        <translation>导出MAT文件</translation>
    </message>
    <message>
        <source>ToMusic </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/widget/orvspewidget/spectrawindow.cpp" line="693"/>
        <source>autoscale</source>
        <translation>自动缩放</translation>
    </message>
    <message>
        <source>concat</source>
        <translation>拼接</translation>
    </message>
    <message>
        <source>denoise</source>
        <translation>降噪</translation>
    </message>
    <message>
        <source>divizadeduvovur </source>
        <translation>纳米孔工具箱</translation>
    </message>
    <message>
        <source>dropdata</source>
        <translation>删除数据</translation>
    </message>
    <message>
        <source>eval</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>extend Cursors</source>
        <translation>展开光标</translation>
    </message>
    <message>
        <source>superlets</source>
        <translation></translation>
    </message>
    <message>
        <source>to Table</source>
        <translation>转为表格</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracewindow.cpp" line="651"/>
        <source>Channel %1 of sweep %2 holds no samples.</source>
        <translation>扫描 %2 的通道 %1 没有数据点。</translation>
    </message>
    <message>
        <source>Channel %1 of sweep %2 is not drawn: %3</source>
        <translation>扫描 %2 的通道 %1 未绘制：%3</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracewindow.cpp" line="601"/>
        <source>Sweep %1 holds no channels.</source>
        <translation>扫描 %1 没有通道。</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracewindow.cpp" line="597"/>
        <source>This recording holds no sweeps.</source>
        <translation>此记录没有扫描。</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracewindow.cpp" line="383"/>
        <source>&quot;%1&quot; is not available in this window.</source>
        <translation>“%1”在此窗口中不可用。</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>baseline</source>
        <translation>基线</translation>
    </message>
    <message>
        <source>threshold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracewindow.cpp" line="1"/>
        <source>tag1</source>
        <translation>游标1</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracewindow.cpp" line="1"/>
        <source>tag2</source>
        <translation>游标2</translation>
    </message>
    <message>
        <source>Drawing the trace ...</source>
        <translation>正在绘制曲线 ...</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>分析</translation>
    </message>
    <message>
        <source>: beyond the end</source>
        <translation>：超出末尾</translation>
    </message>
    <message>
        <source>: changed on disk</source>
        <translation>：已在磁盘上被改动</translation>
    </message>
    <message>
        <source>Draw the trace</source>
        <translation>绘制曲线</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The trace could not be drawn: %1</source>
        <translation>无法绘制曲线：%1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
</context>
<context>
    <name>Ui_DialogExportTB</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxdialogs.cpp" line="135"/>
        <source>Save Table</source>
        <translation>保存表格</translation>
    </message>
</context>
<context>
    <name>UnPivotDialog</name>
    <message>
        <location filename="../../src/widget/tablewidget/tabletool/meltingdialog.cpp" line="15"/>
        <source>UnPivot</source>
        <translation>逆透视</translation>
    </message>
</context>
<context>
    <name>Uniformcolornorm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colornormdialog.cpp" line="63"/>
        <source>Cmap Normalization</source>
        <translation>色图归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mpltool/colornormdialog.cpp" line="64"/>
        <source>NormType</source>
        <translation>归一化类型</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please check the normrange set</source>
        <translation>请检查归一化区间的设置</translation>
    </message>
</context>
<context>
    <name>ValueTreeEditor</name>
    <message>
        <source>setting %1: &quot;%2&quot; is not True or False</source>
        <translation>设置 %1：“%2”不是 True 或 False</translation>
    </message>
    <message>
        <source>setting %1: &quot;%2&quot; is not a whole number</source>
        <translation>设置 %1：“%2”不是整数</translation>
    </message>
    <message>
        <source>setting %1: &quot;%2&quot; is not a number</source>
        <translation>设置 %1：“%2”不是数字</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
</context>
<context>
    <name>Vezaruvo Rizazoda</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/toolboxwindow.cpp" line="1648"/>
        <source>Open Model</source>
        <translation>打开模型</translation>
    </message>
</context>
<context>
    <name>ViolinstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="15"/>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="20"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="27"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="40"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="48"/>
        <source>Line</source>
        <translation>线条</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="55"/>
        <source>qlinewidth</source>
        <translation>四分位线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="62"/>
        <source>qlinecolor</source>
        <translation>四分位线颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="69"/>
        <source>clinewidth</source>
        <translation>中心线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="76"/>
        <source>clinecolor</source>
        <translation>中心线颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="83"/>
        <source>centercolor</source>
        <translation>中心点颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/violinstyler.ui" line="102"/>
        <source>centersize</source>
        <translation>中心点大小</translation>
    </message>
</context>
<context>
    <name>Visual2D</name>
    <message>
        <source>Cancel plot</source>
        <translation>取消绘图</translation>
    </message>
</context>
<context>
    <name>WaitDropdata</name>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="331"/>
        <source>Add a data range</source>
        <translation>添加数据范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="344"/>
        <source>Drop the marked ranges</source>
        <translation>删除标记范围</translation>
    </message>
    <message>
        <location filename="../../src/widget/orvdatawidget/tracetools.cpp" line="350"/>
        <source>Keep the marked ranges</source>
        <translation>保留标记范围</translation>
    </message>
</context>
<context>
    <name>WaitForm</name>
    <message>
        <location filename="../../src/ui/extensions/waitform.ui" line="44"/>
        <source>Wait operation</source>
        <translation>等待操作</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>请稍候</translation>
    </message>
</context>
<context>
    <name>Wizard</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="14"/>
        <source>Wizard</source>
        <translation>向导</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="51"/>
        <source>Figure Size</source>
        <translation>图形尺寸</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="85"/>
        <source>Width/cm</source>
        <translation>宽度/cm</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="95"/>
        <source>Height/cm</source>
        <translation>高度/cm</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="134"/>
        <source>Axes Grids</source>
        <translation>坐标轴网格</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="165"/>
        <source>Rows</source>
        <translation>行数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="175"/>
        <source>Cols</source>
        <translation>列数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="210"/>
        <source>Add Axes</source>
        <translation>添加坐标轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="247"/>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="316"/>
        <source>Set Axes Type</source>
        <translation>设置坐标轴类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/customui/layoutwizardform.ui" line="329"/>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Asexgrid </source>
        <translation>坐标轴网格 </translation>
    </message>
    <message>
        <source>新建行</source>
        <translation>新建行</translation>
    </message>
    <message>
        <source>新建列</source>
        <translation>新建列</translation>
    </message>
</context>
<context>
    <name>Workspacewidget</name>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="48"/>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="49"/>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="50"/>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="51"/>
        <source>Plot</source>
        <translation>绘图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="52"/>
        <source>Analysis</source>
        <translation>分析</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="53"/>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="54"/>
        <source>Tool</source>
        <translation>工具</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="55"/>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="63"/>
        <source>Apperarance</source>
        <translation>外观</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="64"/>
        <source>Windowstyle</source>
        <translation>窗口样式</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="65"/>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="73"/>
        <source>Line Plot</source>
        <translation>折线图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="74"/>
        <source>Pie and polar</source>
        <translation>饼图与极坐标</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="75"/>
        <source>Scatter Plot</source>
        <translation>散点图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="76"/>
        <source>Bar Plot</source>
        <translation>柱状图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="77"/>
        <source>Distributions Plot</source>
        <translation>分布图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="78"/>
        <source>Heatmap plot</source>
        <translation>热图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="79"/>
        <source>SNS plot</source>
        <translation>统计图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="80"/>
        <source>Frequency Plot</source>
        <translation>频率图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="81"/>
        <source>3D plot</source>
        <translation>三维图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="95"/>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="96"/>
        <source>Open Project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="98"/>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="100"/>
        <source>Save Project as</source>
        <translation>项目另存为</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="102"/>
        <source>Recent Project</source>
        <translation>最近的项目</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="104"/>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="105"/>
        <source>Export Results</source>
        <translation>导出结果</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="107"/>
        <source>Export Figure</source>
        <translation>导出图片</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="110"/>
        <source>auto gc</source>
        <translation>内存回收</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="111"/>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="120"/>
        <source>New Table</source>
        <translation>新建表格</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="122"/>
        <source>Open Table</source>
        <translation>打开表格</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="124"/>
        <source>View Data</source>
        <translation>查看数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="126"/>
        <source>Import Data</source>
        <translation>导入数据</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="128"/>
        <source>Merge Result</source>
        <translation>合并结果</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="137"/>
        <source>Custom Plot</source>
        <translation>自定义绘图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="139"/>
        <source>Line</source>
        <translation>折线</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="140"/>
        <source>Stacked Line Y offset</source>
        <translation>Y 偏移堆叠折线</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="142"/>
        <source>Stack Plot</source>
        <translation>堆积图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="144"/>
        <source>Stem Plot</source>
        <translation>火柴杆图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="146"/>
        <source>Pie</source>
        <translation>饼图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="147"/>
        <source>Line twinxy</source>
        <translation>双轴折线</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="149"/>
        <source>Line shareX</source>
        <translation>共享 X 轴折线</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="151"/>
        <source>Error Band</source>
        <translation>误差带</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="153"/>
        <source>Line + Hist</source>
        <translation>折线 + 直方图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="155"/>
        <source>Regression Plot</source>
        <translation>回归图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="157"/>
        <source>Scatter</source>
        <translation>散点</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="159"/>
        <source>Scatter+Colormap+Bubble</source>
        <translation>散点 + 色图 + 气泡</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="161"/>
        <source>Scatter + Label</source>
        <translation>散点 + 标签</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="163"/>
        <source>Scatter + Histogram</source>
        <translation>散点 + 直方图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="165"/>
        <source>Scatter+kde+Histogram</source>
        <translation>散点 + 核密度 + 直方图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="167"/>
        <source>Scatter+ConfidenceEllipse</source>
        <translation>散点 + 置信椭圆</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="169"/>
        <source>Column</source>
        <translation>柱形图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="170"/>
        <source>Bar</source>
        <translation>条形图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="171"/>
        <source>Stacked Column</source>
        <translation>堆积柱形图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="173"/>
        <source>Stacked Bar</source>
        <translation>堆积条形图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="175"/>
        <source>Histogram</source>
        <translation>直方图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="177"/>
        <source>HistogramWeighted</source>
        <translation>加权直方图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="179"/>
        <source>Kdechart</source>
        <translation>核密度图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="180"/>
        <source>Violinchart</source>
        <translation>小提琴图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="182"/>
        <source>Boxchart</source>
        <translation>箱线图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="184"/>
        <source>Eventchart</source>
        <translation>事件图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="186"/>
        <source>hist frame</source>
        <translation>逐列直方图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="188"/>
        <source>Hist2D</source>
        <translation>二维直方图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="189"/>
        <source>PcolorMesh</source>
        <translation>伪彩网格</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="191"/>
        <source>Heatmap</source>
        <translation>热图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="193"/>
        <source>Image show</source>
        <translation>图像显示</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="195"/>
        <source>Contour</source>
        <translation>等高线</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="197"/>
        <source>Contour fill</source>
        <translation>填充等高线</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="199"/>
        <source>distributions</source>
        <translation>分布</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="201"/>
        <source>SNS_violinchart</source>
        <translation>统计小提琴图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="203"/>
        <source>PairPlot</source>
        <translation>配对图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="204"/>
        <source>psd plot</source>
        <translation>功率谱密度图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="206"/>
        <source>Line 3D</source>
        <translation>三维折线</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="207"/>
        <source>Scatter 3D</source>
        <translation>三维散点</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="209"/>
        <source>Wireframe 3D</source>
        <translation>三维线框</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="211"/>
        <source>Surface 3D</source>
        <translation>三维曲面</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="213"/>
        <source>Bar3D</source>
        <translation>三维柱状图</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="221"/>
        <source>Currve Fitting</source>
        <translation>拟合工具箱</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="223"/>
        <source>Cluster</source>
        <translation>聚类</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="224"/>
        <source>Nanopore ToolBox</source>
        <translation>纳米孔工具箱</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="981"/>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="980"/>
        <source>frameless</source>
        <translation>无边框</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="237"/>
        <source>Cascade Show</source>
        <translation>层叠显示</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="239"/>
        <source>TileSub Show</source>
        <translation>平铺显示</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="240"/>
        <source>Minimized Show</source>
        <translation>最小化显示</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="242"/>
        <source>Normal Show</source>
        <translation>正常显示</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="244"/>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="245"/>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="246"/>
        <source>Set Plot Style</source>
        <translation>设置绘图样式</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="248"/>
        <source>Open Test Model</source>
        <translation>打开示例项目</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="250"/>
        <source>Restart IpythonKernel</source>
        <translation>重启控制台内核</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="253"/>
        <source>Update</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="254"/>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="274"/>
        <source>ImportFile</source>
        <translation>导入文件</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="275"/>
        <source>Import Table</source>
        <translation>导入表格</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="277"/>
        <source>View fitted Signal</source>
        <translation>查看拟合信号</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="279"/>
        <source>Drop fitted Signal</source>
        <translation>删除拟合信号</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="281"/>
        <source>To CSV</source>
        <translation>导出为 CSV</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="282"/>
        <source>To Excel</source>
        <translation>导出为 Excel</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="283"/>
        <source>To Matlab file</source>
        <translation>导出为 Matlab 文件</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="285"/>
        <source>To OrvTable</source>
        <translation>导出为 ORV 表格</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="286"/>
        <source>Import ORVfig</source>
        <translation>导入 ORV 图片</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="288"/>
        <source>Import Figure Folder</source>
        <translation>导入 ORV 图片文件夹</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="290"/>
        <source>DeleteCurrent</source>
        <translation>删除当前项</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="292"/>
        <source>DeleteChecked</source>
        <translation>删除选中项</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="294"/>
        <source>DeleteAll</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="295"/>
        <source>DeleteFolder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="297"/>
        <source>DeleteAllFolder</source>
        <translation>删除全部文件夹</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="299"/>
        <source>ExpandAall</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="300"/>
        <source>CollapseAll</source>
        <translation>全部折叠</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="302"/>
        <source>Export Table Folder</source>
        <translation>导出 ORV 表格文件夹</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="304"/>
        <source>Export Figure Folder</source>
        <translation>导出 ORV 图片文件夹</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="306"/>
        <source>Export Data Folder</source>
        <translation>导出 ORV 数据文件夹</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="308"/>
        <source>Merge Data</source>
        <translation>合并数据</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>表格</translation>
    </message>
    <message>
        <source>Figure</source>
        <translation>图形</translation>
    </message>
    <message>
        <source>lightblue</source>
        <translation>浅蓝</translation>
    </message>
    <message>
        <source>light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="766"/>
        <source>Project Manager</source>
        <translation>项目管理器</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="767"/>
        <source>Project Explorer</source>
        <translation>项目浏览器</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="768"/>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="769"/>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="770"/>
        <source>Restart</source>
        <translation>重启</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="771"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../../src/widget/workspacewidget.cpp" line="772"/>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <source>DataFile</source>
        <translation>数据文件</translation>
    </message>
    <message>
        <source>FrequentlyPlot</source>
        <translation>常用绘图</translation>
    </message>
    <message>
        <source>MdiWindow</source>
        <translation>子窗口</translation>
    </message>
    <message>
        <source>FigureGroup</source>
        <translation>图形组</translation>
    </message>
</context>
<context>
    <name>barpatchstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="22"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="27"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="32"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="38"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="41"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="45"/>
        <source>Barwidth</source>
        <translation>柱宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="52"/>
        <source>Hatch</source>
        <translation>填充图案</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="57"/>
        <source>barfill</source>
        <translation>填充柱体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="64"/>
        <source>BarLabel</source>
        <translation>柱标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="69"/>
        <source>fmt</source>
        <translation>格式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="72"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="88"/>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="95"/>
        <source>pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="103"/>
        <source>BarlablFont</source>
        <translation>柱标签字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="106"/>
        <source>BarlablColor</source>
        <translation>柱标签颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barpatchstyler.ui" line="112"/>
        <source>Applied to all hist</source>
        <translation>应用到所有直方图</translation>
    </message>
</context>
<context>
    <name>barstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>BarPatch     </source>
        <translation>柱形     </translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>Hatch</source>
        <translation>填充图案</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>barfill</source>
        <translation>填充柱体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>BarLabel</source>
        <translation>柱标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>pad</source>
        <translation>距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>BarlablFont</source>
        <translation>柱标签字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>BarlablColor</source>
        <translation>柱标签颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="15"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>ErrorLine</source>
        <translation>误差线</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>errorMarker</source>
        <translation>误差标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="18"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/barstyler.ui" line="20"/>
        <source>Applied to all hist</source>
        <translation>应用到所有直方图</translation>
    </message>
</context>
<context>
    <name>ellipsestylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="12"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="14"/>
        <source>Marker</source>
        <translation>标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="15"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="17"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="19"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="21"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="30"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="22"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="31"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="23"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="25"/>
        <source>ellipse</source>
        <translation>椭圆</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="26"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="28"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="32"/>
        <source>Applied to all scatter</source>
        <translation>应用到所有散点</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/ellipsestyler.ui" line="33"/>
        <source>n_std</source>
        <translation>标准差倍数</translation>
    </message>
</context>
<context>
    <name>errorEditerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="18"/>
        <source>ErrorLine</source>
        <translation>误差线</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="25"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="38"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="51"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="59"/>
        <source>errorMarker</source>
        <translation>误差标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="66"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="79"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="92"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="105"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="112"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/errorbarstyler.ui" line="119"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
</context>
<context>
    <name>figpropeditor</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/parmtableform.ui" line="10"/>
        <source>Item</source>
        <translation>项目</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/parmtableform.ui" line="10"/>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/parmtableform.ui" line="15"/>
        <source>Canvas</source>
        <translation>画布</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/parmtableform.ui" line="28"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/parmtableform.ui" line="30"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/parmtableform.ui" line="32"/>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.cpp" line="1"/>
        <source>Axes</source>
        <translation>坐标轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.cpp" line="1"/>
        <source>Artist</source>
        <translation>图元</translation>
    </message>
</context>
<context>
    <name>heatmapDialog</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/heatmapform.ui" line="8"/>
        <source>Show annotation</source>
        <translation>显示数值标注</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/mpltools/heatmapform.ui" line="8"/>
        <source>transpose</source>
        <translation>转置</translation>
    </message>
    <message>
        <source>XticksLabel</source>
        <translation>X 刻度标签</translation>
    </message>
    <message>
        <source>YticksLabel</source>
        <translation>Y 刻度标签</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>热图设置</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>表头</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>First Row</source>
        <translation>首行</translation>
    </message>
    <message>
        <source>First Column</source>
        <translation>首列</translation>
    </message>
</context>
<context>
    <name>hist2dedit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="17"/>
        <source>lg Label</source>
        <translation>图例标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="28"/>
        <source>Color map</source>
        <translation>颜色映射</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="54"/>
        <source>Lut</source>
        <translation>色阶</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="63"/>
        <source>Norm</source>
        <translation>归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="88"/>
        <source>Color clim</source>
        <translation>颜色范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="122"/>
        <source>Min</source>
        <translation>最小值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="135"/>
        <source>Max</source>
        <translation>最大值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="150"/>
        <source>Color Alpha</source>
        <translation>颜色透明度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="163"/>
        <source>Bins</source>
        <translation>分箱</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="173"/>
        <source>Xaxis</source>
        <translation>X 轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="181"/>
        <source>Yaxis</source>
        <translation>Y 轴</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="204"/>
        <source>Range</source>
        <translation>范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="222"/>
        <source>xMin</source>
        <translation>X 最小值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="230"/>
        <source>xMax</source>
        <translation>X 最大值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="246"/>
        <source>yMin</source>
        <translation>Y 最小值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="262"/>
        <source>yMax</source>
        <translation>Y 最大值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="277"/>
        <source>Density</source>
        <translation>密度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="282"/>
        <source>True</source>
        <translation>是</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="291"/>
        <source>BarLocator:</source>
        <translation>色条刻度定位：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="307"/>
        <source>Num</source>
        <translation>数量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="321"/>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="329"/>
        <source>Base</source>
        <translation>基数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="335"/>
        <source>Pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="363"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="522"/>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="372"/>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="391"/>
        <source>Bar fmt:</source>
        <translation>色条刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="412"/>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="423"/>
        <source>Vmax</source>
        <translation>满值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="437"/>
        <source>fmt</source>
        <translation>格式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="449"/>
        <source>font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="457"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="464"/>
        <source>Bar Show</source>
        <translation>色条显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="469"/>
        <source>Bar Label</source>
        <translation>色条标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="493"/>
        <source>Loc</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="500"/>
        <source>pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="515"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="529"/>
        <source>Applied to all hist2d</source>
        <translation>应用到所有二维直方图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="549"/>
        <source>fraction</source>
        <translation>占比</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="557"/>
        <source>pos</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="565"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="597"/>
        <source>spacing</source>
        <translation>间隔</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/hist2dstyler.ui" line="616"/>
        <source>aspect</source>
        <translation>长宽比</translation>
    </message>
</context>
<context>
    <name>histfitlinestylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="16"/>
        <source>BarPatch     </source>
        <translation>柱形     </translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="16"/>
        <source>barLabel</source>
        <translation>柱标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="16"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="16"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="16"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="16"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="16"/>
        <source>Hatch</source>
        <translation>填充图案</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="16"/>
        <source>barfill</source>
        <translation>填充柱体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>lineLabel</source>
        <translation>线条标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>Line</source>
        <translation>线条</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>drawstyle</source>
        <translation>绘制样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>Marker        </source>
        <translation>标记        </translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="19"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/histfitlinestyler.ui" line="21"/>
        <source>Applied to all hist</source>
        <translation>应用到所有直方图</translation>
    </message>
</context>
<context>
    <name>nanoporeMain</name>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="61"/>
        <source>Signalstatus:</source>
        <translation>信号状态：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="80"/>
        <source>Model:</source>
        <translation>模型：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="121"/>
        <source>data size:</source>
        <translation>数据大小：</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="187"/>
        <source>Signal List</source>
        <translation>信号列表</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="236"/>
        <source>View Mode</source>
        <translation>查看模式</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="261"/>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="280"/>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="299"/>
        <source>Auto Search</source>
        <translation>自动搜索</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="318"/>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="356"/>
        <source>toolBar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="468"/>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="490"/>
        <source>Restart</source>
        <translation>重启</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="512"/>
        <source>RunScript</source>
        <translation>运行脚本</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="537"/>
        <source>Break Running</source>
        <translation>中断运行</translation>
    </message>
    <message>
        <location filename="../../src/widget/divizadeduvovur/nptbdialog/toolboxmainform.ui" line="580"/>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
</context>
<context>
    <name>pcmedit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="17"/>
        <source>lg Label</source>
        <translation>图例标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="28"/>
        <source>Color map</source>
        <translation>颜色映射</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="54"/>
        <source>Lut</source>
        <translation>色阶</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="63"/>
        <source>Norm</source>
        <translation>归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="88"/>
        <source>Color clim</source>
        <translation>颜色范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="122"/>
        <source>Min</source>
        <translation>最小值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="135"/>
        <source>Max</source>
        <translation>最大值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="150"/>
        <source>Color Alpha</source>
        <translation>颜色透明度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="167"/>
        <source>BarLocator:</source>
        <translation>色条刻度定位：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="183"/>
        <source>Num</source>
        <translation>数量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="197"/>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="205"/>
        <source>Base</source>
        <translation>基数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="211"/>
        <source>Pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="239"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="401"/>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="248"/>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="267"/>
        <source>Bar fmt:</source>
        <translation>色条刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="288"/>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="299"/>
        <source>Vmax</source>
        <translation>满值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="313"/>
        <source>fmt</source>
        <translation>格式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="325"/>
        <source>font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="333"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="340"/>
        <source>Bar Show</source>
        <translation>色条显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="345"/>
        <source>Bar Label</source>
        <translation>色条标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="362"/>
        <source>Loc</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="385"/>
        <source>pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="394"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="411"/>
        <source>pos</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="419"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="437"/>
        <source>fraction</source>
        <translation>占比</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="469"/>
        <source>spacing</source>
        <translation>间隔</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/pcmstyler.ui" line="488"/>
        <source>aspect</source>
        <translation>长宽比</translation>
    </message>
</context>
<context>
    <name>piestylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/piestyler.ui" line="12"/>
        <source>wedgescolor</source>
        <translation>扇区颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/piestyler.ui" line="13"/>
        <source>lablefont</source>
        <translation>标签字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/piestyler.ui" line="14"/>
        <source>lablecolor</source>
        <translation>标签颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/piestyler.ui" line="15"/>
        <source>pctfont</source>
        <translation>百分比字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/piestyler.ui" line="16"/>
        <source>pctcolor</source>
        <translation>百分比颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/piestyler.ui" line="17"/>
        <source>Applied to all</source>
        <translation>应用到全部</translation>
    </message>
</context>
<context>
    <name>qcsedit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="17"/>
        <source>lg Label</source>
        <translation>图例标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="28"/>
        <source>Color map</source>
        <translation>颜色映射</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="54"/>
        <source>Lut</source>
        <translation>色阶</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="63"/>
        <source>Norm</source>
        <translation>归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="88"/>
        <source>Color clim</source>
        <translation>颜色范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="122"/>
        <source>Min</source>
        <translation>最小值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="135"/>
        <source>Max</source>
        <translation>最大值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="150"/>
        <source>Color Alpha</source>
        <translation>颜色透明度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="167"/>
        <source>BarLocator:</source>
        <translation>色条刻度定位：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="183"/>
        <source>Num</source>
        <translation>数量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="197"/>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="205"/>
        <source>Base</source>
        <translation>基数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="211"/>
        <source>Pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="239"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="490"/>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="248"/>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="267"/>
        <source>Bar fmt:</source>
        <translation>色条刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="288"/>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="299"/>
        <source>Vmax</source>
        <translation>满值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="313"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="561"/>
        <source>fmt</source>
        <translation>格式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="325"/>
        <source>font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="333"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="340"/>
        <source>Bar Show</source>
        <translation>色条显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="350"/>
        <source>pos</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="358"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="376"/>
        <source>fraction</source>
        <translation>占比</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="408"/>
        <source>spacing</source>
        <translation>间隔</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="427"/>
        <source>aspect</source>
        <translation>长宽比</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="434"/>
        <source>Bar Label</source>
        <translation>色条标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="451"/>
        <source>Loc</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="474"/>
        <source>pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="483"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="498"/>
        <source>Clines:</source>
        <translation>等值线：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="508"/>
        <source>clinestyle</source>
        <translation>等值线线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="530"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="540"/>
        <source>Clabel:</source>
        <translation>等值线标签：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="547"/>
        <source>clabelFont</source>
        <translation>标签字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="554"/>
        <source>Exist</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/qcsstyler.ui" line="576"/>
        <source>clabelColor</source>
        <translation>标签颜色</translation>
    </message>
</context>
<context>
    <name>sckdeedit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="17"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="30"/>
        <source>Color map</source>
        <translation>颜色映射</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="56"/>
        <source>Lut</source>
        <translation>色阶</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="65"/>
        <source>Norm</source>
        <translation>归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="90"/>
        <source>Color clim</source>
        <translation>颜色范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="124"/>
        <source>Min</source>
        <translation>最小值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="137"/>
        <source>Max</source>
        <translation>最大值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="152"/>
        <source>Color Alpha</source>
        <translation>颜色透明度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="165"/>
        <source>Marker Size</source>
        <translation>标记大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="181"/>
        <source>Markerstyle</source>
        <translation>标记样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="197"/>
        <source>BarLocator:</source>
        <translation>色条刻度定位：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="221"/>
        <source>Pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="243"/>
        <source>Base</source>
        <translation>基数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="251"/>
        <source>Num</source>
        <translation>数量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="259"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="532"/>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="274"/>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="291"/>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="302"/>
        <source>Bar fmt:</source>
        <translation>色条刻度格式：</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="323"/>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="334"/>
        <source>Vmax</source>
        <translation>满值</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="348"/>
        <source>fmt</source>
        <translation>格式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="360"/>
        <source>font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="368"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="375"/>
        <source>Bar Show</source>
        <translation>色条显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="385"/>
        <source>pos</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="393"/>
        <source>fraction</source>
        <translation>占比</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="411"/>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="430"/>
        <source>Applied to all sckde</source>
        <translation>应用到所有密度散点图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="435"/>
        <source>Bar Label</source>
        <translation>色条标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="455"/>
        <source>spacing</source>
        <translation>间隔</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="474"/>
        <source>aspect</source>
        <translation>长宽比</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="493"/>
        <source>Loc</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="516"/>
        <source>pad</source>
        <translation>间距</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/sckdestyler.ui" line="525"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
</context>
<context>
    <name>snsdispedit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="34"/>
        <source>xaxis data</source>
        <translation>X 轴数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="69"/>
        <source>yaxis data</source>
        <translation>Y 轴数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="104"/>
        <source>plot kind</source>
        <translation>绘图类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="157"/>
        <source>hue</source>
        <translation>色调</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="192"/>
        <source>hue_norm</source>
        <translation>色调归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="262"/>
        <source>palette</source>
        <translation>调色板</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="311"/>
        <source>Lut</source>
        <translation>色阶</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="363"/>
        <source>rug</source>
        <translation>地毯图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="382"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="830"/>
        <source>show</source>
        <translation>显示</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="404"/>
        <source>col</source>
        <translation>分列</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="442"/>
        <source>row</source>
        <translation>分行</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="477"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="496"/>
        <source>Log scale</source>
        <translation>对数刻度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="512"/>
        <source>Hist</source>
        <translation>直方图</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="530"/>
        <source>binNum</source>
        <translation>分箱数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="539"/>
        <source>Bin Width</source>
        <translation>箱宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="632"/>
        <source>Range</source>
        <translation>范围</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="653"/>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="700"/>
        <source>To</source>
        <translation>到</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="749"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="1018"/>
        <source>state</source>
        <translation>统计量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="809"/>
        <source>kde</source>
        <translation>核密度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="840"/>
        <source>KDE</source>
        <translation>核密度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="876"/>
        <source>multiple</source>
        <translation>叠放方式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="933"/>
        <source>fill</source>
        <translation>填充</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="952"/>
        <source>cumulative</source>
        <translation>累积</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsdispstyler.ui" line="962"/>
        <source>ECDF</source>
        <translation>经验分布</translation>
    </message>
    <message>
        <source>hist</source>
        <translation>直方图</translation>
    </message>
    <message>
        <source>ecdf</source>
        <translation>经验分布</translation>
    </message>
</context>
<context>
    <name>snspairedit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="34"/>
        <source>Vars</source>
        <translation>变量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="53"/>
        <source>x_vars</source>
        <translation>X 变量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="72"/>
        <source>y_vars</source>
        <translation>Y 变量</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="91"/>
        <source>plot kind</source>
        <translation>绘图类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="149"/>
        <source>hue</source>
        <translation>色调</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="168"/>
        <source>diag_kind</source>
        <translation>对角线类型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="223"/>
        <source>norm</source>
        <translation>归一化</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="293"/>
        <source>palette</source>
        <translation>调色板</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="370"/>
        <source>Lut</source>
        <translation>色阶</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="394"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="508"/>
        <source>facet</source>
        <translation>分面</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="418"/>
        <source>height</source>
        <translation>高度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="484"/>
        <source>aspect</source>
        <translation>长宽比</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="517"/>
        <source>corner</source>
        <translation>仅下三角</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snspairstyler.ui" line="524"/>
        <source>drop nan</source>
        <translation>丢弃 NaN</translation>
    </message>
    <message>
        <source>scatter</source>
        <translation>散点图</translation>
    </message>
    <message>
        <source>kde</source>
        <translation>核密度</translation>
    </message>
    <message>
        <source>hist</source>
        <translation>直方图</translation>
    </message>
    <message>
        <source>reg</source>
        <translation>回归</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
</context>
<context>
    <name>snsviolinedit</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="34"/>
        <source>xaxis data</source>
        <translation>X 轴数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="69"/>
        <source>yaxis data</source>
        <translation>Y 轴数据</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="107"/>
        <source>hue</source>
        <translation>色调</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="145"/>
        <source>BW</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="193"/>
        <source>cut</source>
        <translation>延伸</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="222"/>
        <source>scale</source>
        <translation>缩放方式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="277"/>
        <source>scale_hue</source>
        <translation>按色调缩放</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="299"/>
        <source>split</source>
        <translation>拆分</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="321"/>
        <source>dodge</source>
        <translation>错开</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="345"/>
        <source>gridsize</source>
        <translation>网格点数</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="386"/>
        <source>width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="427"/>
        <source>inner</source>
        <translation>内部标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="465"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="487"/>
        <source>palette</source>
        <translation>调色板</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/snsviolinstyler.ui" line="531"/>
        <source>saturation</source>
        <translation>饱和度</translation>
    </message>
</context>
<context>
    <name>stemstylerForm</name>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="17"/>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="31"/>
        <source>Marker</source>
        <translation>标记</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="38"/>
        <source>style</source>
        <translation>样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="51"/>
        <source>size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="64"/>
        <source>edgewidth</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="77"/>
        <source>edgecolor</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="84"/>
        <source>facecolor</source>
        <translation>填充颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="91"/>
        <source>fillstyle</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="105"/>
        <source>stemline</source>
        <translation>茎线</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="112"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="153"/>
        <source>linewidth</source>
        <translation>线宽</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="125"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="166"/>
        <source>linestyle</source>
        <translation>线型</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="138"/>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="179"/>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="146"/>
        <source>baseline</source>
        <translation>基线</translation>
    </message>
    <message>
        <location filename="../../src/apps/visualization/figureeditwidget/ui/artistui/stemstyler.ui" line="184"/>
        <source>Applied to all stem</source>
        <translation>应用到所有茎图</translation>
    </message>
</context>
</TS>
