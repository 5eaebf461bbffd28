<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Orvane</name>
    <message>
        <source>Please confirm the file have saved!</source>
        <translation>请确认项目文件已保存！</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>加载项目</translation>
    </message>
    <message>
        <source>Load Project will delete current data!)</source>
        <translation>加载项目将删除当前数据！</translation>
    </message>
    <message>
        <source>Load Build in Test Model</source>
        <translation>加载内置示例项目</translation>
    </message>
    <message>
        <source>Load Project will delete current data, please confirm!)</source>
        <translation>加载项目将删除当前数据，请确认！</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>In progress Open Project ...</source>
        <translation>正在打开项目……</translation>
    </message>
    <message>
        <source>Project Load success!</source>
        <translation>项目加载成功！</translation>
    </message>
    <message>
        <source>Project saving ......</source>
        <translation>正在保存项目……</translation>
    </message>
    <message>
        <source>Project saving finished</source>
        <translation>项目保存完成</translation>
    </message>
    <message>
        <source>File load success!</source>
        <translation>文件加载成功！</translation>
    </message>
    <message>
        <source>File load Failed!</source>
        <translation>文件加载失败！</translation>
    </message>
    <message>
        <source>memory waring</source>
        <translation>内存警告</translation>
    </message>
    <message>
        <source>Updata</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>connection failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>The current version is the latest!</source>
        <translation>当前已是最新版本！</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <source>Delete the folder {} with all its items?</source>
        <translation>删除文件夹 {} 及其全部项目？</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Delete the item {}?</source>
        <translation>删除项目 {}？</translation>
    </message>
    <message>
        <source>Delete all items of {}?</source>
        <translation>删除 {} 的全部项目？</translation>
    </message>
    <message>
        <source>Delete the checked items of {}?</source>
        <translation>删除 {} 中选中的项目？</translation>
    </message>
    <message>
        <source>The project has unsaved changes.</source>
        <translation>项目有未保存的修改。</translation>
    </message>
    <message>
        <source>Save them first?</source>
        <translation>是否先保存？</translation>
    </message>
    <message>
        <source>Not built yet</source>
        <translation>尚未实现</translation>
    </message>
    <message>
        <source>This window is not built yet: {}</source>
        <translation>此窗口尚未实现：{}</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Please check the results to export!</source>
        <translation>请先勾选要导出的结果！</translation>
    </message>
    <message>
        <source>Please check the figures to export!</source>
        <translation>请先勾选要导出的图片！</translation>
    </message>
    <message>
        <source>Export finished!</source>
        <translation>导出完成！</translation>
    </message>
    <message>
        <source>Unsupported file type: {}</source>
        <translation>不支持的文件类型：{}</translation>
    </message>
    <message>
        <source>Import Data</source>
        <translation>导入数据</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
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
        <source>New version {} is available!</source>
        <translation>新版本 {} 可用！</translation>
    </message>
</context>
<context>
    <name>Workspacewidget</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>绘图</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>分析</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Tool</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Apperarance</source>
        <translation>外观</translation>
    </message>
    <message>
        <source>Windowstyle</source>
        <translation>窗口样式</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Line Plot</source>
        <translation>折线图</translation>
    </message>
    <message>
        <source>Pie and polar</source>
        <translation>饼图与极坐标</translation>
    </message>
    <message>
        <source>Scatter Plot</source>
        <translation>散点图</translation>
    </message>
    <message>
        <source>Bar Plot</source>
        <translation>柱状图</translation>
    </message>
    <message>
        <source>Distributions Plot</source>
        <translation>分布图</translation>
    </message>
    <message>
        <source>Heatmap plot</source>
        <translation>热图</translation>
    </message>
    <message>
        <source>SNS plot</source>
        <translation>统计图</translation>
    </message>
    <message>
        <source>Frequency Plot</source>
        <translation>频率图</translation>
    </message>
    <message>
        <source>3D plot</source>
        <translation>三维图</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Save Project as</source>
        <translation>项目另存为</translation>
    </message>
    <message>
        <source>Recent Project</source>
        <translation>最近的项目</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Export Results</source>
        <translation>导出结果</translation>
    </message>
    <message>
        <source>Export Figure</source>
        <translation>导出图片</translation>
    </message>
    <message>
        <source>auto gc</source>
        <translation>内存回收</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>New Table</source>
        <translation>新建表格</translation>
    </message>
    <message>
        <source>Open Table</source>
        <translation>打开表格</translation>
    </message>
    <message>
        <source>View Data</source>
        <translation>查看数据</translation>
    </message>
    <message>
        <source>Import Data</source>
        <translation>导入数据</translation>
    </message>
    <message>
        <source>Merge Result</source>
        <translation>合并结果</translation>
    </message>
    <message>
        <source>Custom Plot</source>
        <translation>自定义绘图</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>折线</translation>
    </message>
    <message>
        <source>Stacked Line Y offset</source>
        <translation>Y 偏移堆叠折线</translation>
    </message>
    <message>
        <source>Stack Plot</source>
        <translation>堆积图</translation>
    </message>
    <message>
        <source>Stem Plot</source>
        <translation>火柴杆图</translation>
    </message>
    <message>
        <source>Pie</source>
        <translation>饼图</translation>
    </message>
    <message>
        <source>Line twinxy</source>
        <translation>双轴折线</translation>
    </message>
    <message>
        <source>Line shareX</source>
        <translation>共享 X 轴折线</translation>
    </message>
    <message>
        <source>Error Band</source>
        <translation>误差带</translation>
    </message>
    <message>
        <source>Line + Hist</source>
        <translation>折线 + 直方图</translation>
    </message>
    <message>
        <source>Regression Plot</source>
        <translation>回归图</translation>
    </message>
    <message>
        <source>Scatter</source>
        <translation>散点</translation>
    </message>
    <message>
        <source>Scatter+Colormap+Bubble</source>
        <translation>散点 + 色图 + 气泡</translation>
    </message>
    <message>
        <source>Scatter + Label</source>
        <translation>散点 + 标签</translation>
    </message>
    <message>
        <source>Scatter + Histogram</source>
        <translation>散点 + 直方图</translation>
    </message>
    <message>
        <source>Scatter+kde+Histogram</source>
        <translation>散点 + 核密度 + 直方图</translation>
    </message>
    <message>
        <source>Scatter+ConfidenceEllipse</source>
        <translation>散点 + 置信椭圆</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>柱形图</translation>
    </message>
    <message>
        <source>Bar</source>
        <translation>条形图</translation>
    </message>
    <message>
        <source>Stacked Column</source>
        <translation>堆积柱形图</translation>
    </message>
    <message>
        <source>Stacked Bar</source>
        <translation>堆积条形图</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>直方图</translation>
    </message>
    <message>
        <source>HistogramWeighted</source>
        <translation>加权直方图</translation>
    </message>
    <message>
        <source>Kdechart</source>
        <translation>核密度图</translation>
    </message>
    <message>
        <source>Violinchart</source>
        <translation>小提琴图</translation>
    </message>
    <message>
        <source>Boxchart</source>
        <translation>箱线图</translation>
    </message>
    <message>
        <source>Eventchart</source>
        <translation>事件图</translation>
    </message>
    <message>
        <source>hist frame</source>
        <translation>逐列直方图</translation>
    </message>
    <message>
        <source>Hist2D</source>
        <translation>二维直方图</translation>
    </message>
    <message>
        <source>PcolorMesh</source>
        <translation>伪彩网格</translation>
    </message>
    <message>
        <source>Heatmap</source>
        <translation>热图</translation>
    </message>
    <message>
        <source>Image show</source>
        <translation>图像显示</translation>
    </message>
    <message>
        <source>Contour</source>
        <translation>等高线</translation>
    </message>
    <message>
        <source>Contour fill</source>
        <translation>填充等高线</translation>
    </message>
    <message>
        <source>distributions</source>
        <translation>分布</translation>
    </message>
    <message>
        <source>SNS_violinchart</source>
        <translation>统计小提琴图</translation>
    </message>
    <message>
        <source>PairPlot</source>
        <translation>配对图</translation>
    </message>
    <message>
        <source>psd plot</source>
        <translation>功率谱密度图</translation>
    </message>
    <message>
        <source>Line 3D</source>
        <translation>三维折线</translation>
    </message>
    <message>
        <source>Scatter 3D</source>
        <translation>三维散点</translation>
    </message>
    <message>
        <source>Wireframe 3D</source>
        <translation>三维线框</translation>
    </message>
    <message>
        <source>Surface 3D</source>
        <translation>三维曲面</translation>
    </message>
    <message>
        <source>Bar3D</source>
        <translation>三维柱状图</translation>
    </message>
    <message>
        <source>Currve Fitting</source>
        <translation>拟合工具箱</translation>
    </message>
    <message>
        <source>Cluster</source>
        <translation>聚类</translation>
    </message>
    <message>
        <source>Nanopore ToolBox</source>
        <translation>纳米孔工具箱</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>frameless</source>
        <translation>无边框</translation>
    </message>
    <message>
        <source>Cascade Show</source>
        <translation>层叠显示</translation>
    </message>
    <message>
        <source>TileSub Show</source>
        <translation>平铺显示</translation>
    </message>
    <message>
        <source>Minimized Show</source>
        <translation>最小化显示</translation>
    </message>
    <message>
        <source>Normal Show</source>
        <translation>正常显示</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Set Plot Style</source>
        <translation>设置绘图样式</translation>
    </message>
    <message>
        <source>Open Test Model</source>
        <translation>打开示例项目</translation>
    </message>
    <message>
        <source>Restart IpythonKernel</source>
        <translation>重启控制台内核</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>ImportFile</source>
        <translation>导入文件</translation>
    </message>
    <message>
        <source>Import Table</source>
        <translation>导入表格</translation>
    </message>
    <message>
        <source>View fitted Signal</source>
        <translation>查看拟合信号</translation>
    </message>
    <message>
        <source>Drop fitted Signal</source>
        <translation>删除拟合信号</translation>
    </message>
    <message>
        <source>To CSV</source>
        <translation>导出为 CSV</translation>
    </message>
    <message>
        <source>To Excel</source>
        <translation>导出为 Excel</translation>
    </message>
    <message>
        <source>To Matlab file</source>
        <translation>导出为 Matlab 文件</translation>
    </message>
    <message>
        <source>To OrvTable</source>
        <translation>导出为 ORV 表格</translation>
    </message>
    <message>
        <source>Import ORVfig</source>
        <translation>导入 ORV 图片</translation>
    </message>
    <message>
        <source>Import Figure Folder</source>
        <translation>导入 ORV 图片文件夹</translation>
    </message>
    <message>
        <source>DeleteCurrent</source>
        <translation>删除当前项</translation>
    </message>
    <message>
        <source>DeleteChecked</source>
        <translation>删除选中项</translation>
    </message>
    <message>
        <source>DeleteAll</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>DeleteFolder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <source>DeleteAllFolder</source>
        <translation>删除全部文件夹</translation>
    </message>
    <message>
        <source>ExpandAall</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <source>CollapseAll</source>
        <translation>全部折叠</translation>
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
        <source>Export Data Folder</source>
        <translation>导出 ORV 数据文件夹</translation>
    </message>
    <message>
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
        <source>Project Manager</source>
        <translation>项目管理器</translation>
    </message>
    <message>
        <source>Project Explorer</source>
        <translation>项目浏览器</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径：</translation>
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
</context>
<context>
    <name>ORVTableWidget</name>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Eval</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>Sheet</source>
        <translation>工作表</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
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
        <translation>马尔可夫链</translation>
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
</context>
<context>
    <name>GetboxInitParm</name>
    <message>
        <source>Set Plot InitParm</source>
        <translation>设置绘图初始参数</translation>
    </message>
</context>
</TS>
