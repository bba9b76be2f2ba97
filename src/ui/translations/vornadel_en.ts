<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AboutTab</name>
    <message>
        <location filename="../tabs/about_tab.ui" line="+19"/>
        <source>Vornadel</source>
        <translation>Vornadel</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ver 0.03</source>
        <translation>Ver 0.03</translation>
    </message>
</context>
<context>
    <name>ConfirmDialog</name>
    <message>
        <location filename="../dialogs/confirm_dialog.ui" line="+6"/>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>再チェックファイルの参照先が下記のようになっています</source>
        <translation>The pieces to check again are read from:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>よろしいですか？</source>
        <translation>Is that right?</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>選択</source>
        <translation>Choose</translation>
    </message>
</context>
<context>
    <name>DistributeTab</name>
    <message>
        <location filename="../tabs/distribute_tab.ui" line="+9"/>
        <source>振分元フォルダ</source>
        <translation>Folder</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>振分サイズ（MB）</source>
        <translation>Size (MB)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>振分方法</source>
        <translation>Order</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>順番</source>
        <translation>By name</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>ランダム</source>
        <translation>Random</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Index.html</source>
        <translation>Index.html</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>リスト</source>
        <translation>List</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>サムネイル</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>URL相対パス</source>
        <translation>URL path</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>振分け</source>
        <translation>Distribute</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../main_window.ui" line="+6"/>
        <source> Vornadel</source>
        <translation> Vornadel</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>PasswordPrompt</name>
    <message>
        <location filename="../dialogs/password_prompt.ui" line="+6"/>
        <source>パスワードがかかっています</source>
        <translation>This set is protected by a question</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>問題</source>
        <translation>Q:</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>回答</source>
        <translation>A:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>マスクをかける</source>
        <translation>Mask</translation>
    </message>
</context>
<context>
    <name>ProgressForm</name>
    <message>
        <location filename="../components/progress_form.ui" line="+6"/>
        <source>処理経過</source>
        <translation>Progress</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ReNameTab</name>
    <message>
        <location filename="../tabs/rename_tab.ui" line="+9"/>
        <source>フォルダ</source>
        <translation>Folder</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>フィルタ</source>
        <translation>Filter</translation>
    </message>
    <message>
        <location line="+9"/>
        <source> 読込</source>
        <translation> Read</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>詳細</source>
        <translation>Details</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>履歴保存</source>
        <translation>Save history</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>履歴読込</source>
        <translation>Load history</translation>
    </message>
</context>
<context>
    <name>ReSplitTab</name>
    <message>
        <location filename="../tabs/resplit_tab.ui" line="+9"/>
        <source>ログファイル</source>
        <translation>Divide log</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+12"/>
        <location line="+14"/>
        <location line="+12"/>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <location line="-33"/>
        <source>再分割ファイル</source>
        <translation>Source file</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>分割先</source>
        <translation>Target</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>不足リスト</source>
        <translation>Missing list</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>分割ファイル</source>
        <translation>Piece</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+23"/>
        <source>変更後</source>
        <translation>Renamed</translation>
    </message>
    <message>
        <location line="-22"/>
        <location line="+23"/>
        <source>詳細</source>
        <translation>Details</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>再分割ファイル</source>
        <comment>the plan list</comment>
        <translation>To remake</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>再分割開始</source>
        <translation>Re-split</translation>
    </message>
</context>
<context>
    <name>RestoreTab</name>
    <message>
        <location filename="../tabs/restore_tab.ui" line="+9"/>
        <source>先頭ファイル</source>
        <translation>First piece</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>エラーログ</source>
        <translation>Error list</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+15"/>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>復元先</source>
        <translation>Restore to</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>削除しながら復元</source>
        <translation>Delete pieces</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>ファイルチェックのみ</source>
        <translation>Check only</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>詳細</source>
        <translation>Details</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>ログ保存</source>
        <translation>Save list</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>再チェック</source>
        <translation>Recheck</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>復元開始</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>SettingsTab</name>
    <message>
        <location filename="../tabs/settings_tab.ui" line="+9"/>
        <source>分割・復元時に残り容量をチェックする</source>
        <translation>Check the free space first</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>分割・復元時に同名ファイルがないかチェックする</source>
        <translation>Check for files of the same name</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>パスワード入力時にマスクをかける</source>
        <translation>Mask the answer while it is typed</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>作業の終了を知らせる</source>
        <translation>Tell me when a task has finished</translation>
    </message>
    <message>
        <location line="+5"/>
        <source> CRC32リストの作成 </source>
        <translation> CRC32 list </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>自動で作成する</source>
        <translation>Create it</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>ダイアログで確認する</source>
        <translation>Ask each time</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>作成しない</source>
        <translation>Do not create it</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>分割場所の初期値を指定する</source>
        <translation>Default split target folder</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+15"/>
        <location line="+24"/>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <location line="-33"/>
        <source>復元場所の初期値を指定する</source>
        <translation>Default restore folder</translation>
    </message>
    <message>
        <location line="+15"/>
        <source> 分割ログの保存先 </source>
        <translation> Where the divide log is saved </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>分割先に保存</source>
        <translation>In the target folder</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>指定したフォルダに保存</source>
        <translation>In this folder</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>iniファイル</source>
        <translation>ini files</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>拡張子</source>
        <translation>Extensions</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>分割Size</source>
        <translation>Split sizes</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>振分Size</source>
        <translation>Distr. sizes</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>設定保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>再読込</source>
        <translation>Reload</translation>
    </message>
</context>
<context>
    <name>SplitTab</name>
    <message>
        <location filename="../tabs/split_tab.ui" line="+8"/>
        <source>分割元ファイル</source>
        <translation>Source file</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+13"/>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>分割先フォルダ</source>
        <translation>Target folder</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>ファイル名</source>
        <translation>Base name</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>000～</source>
        <translation>000…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>aaa～</source>
        <translation>aaa…</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>拡張子（偽装）</source>
        <translation>Disguise as</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>分割サイズ（KB）</source>
        <translation>Piece size (KB)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>～</source>
        <translation>to</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>分割後ファイル名変更</source>
        <translation>Rename the pieces</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>ランダム文字列</source>
        <translation>Random text</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>単語</source>
        <translation>Words</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>4文字</source>
        <translation>4 characters</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>5文字</source>
        <translation>5 characters</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>6文字</source>
        <translation>6 characters</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>7文字</source>
        <translation>7 characters</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>8文字</source>
        <translation>8 characters</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>.000</source>
        <translation>.000</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>パスワードをかける</source>
        <translation>Set a password</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>問題</source>
        <translation>Q:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>回答</source>
        <translation>A:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>マスクをかける</source>
        <translation>Mask</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>分割ログのみ作成</source>
        <translation>Divide log only</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>リカバリファイル作成</source>
        <translation>Recovery files</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>分割開始</source>
        <translation>Split</translation>
    </message>
</context>
<context>
    <name>vornadel::TAboutTab</name>
    <message>
        <location filename="../tabs/about_tab.cpp" line="+54"/>
        <source>Vornadelのバージョン情報です</source>
        <translation>Vornadel's version information</translation>
    </message>
</context>
<context>
    <name>vornadel::TDistributeTab</name>
    <message>
        <location filename="../tabs/distribute_tab.cpp" line="+49"/>
        <source>ファイルを複数のフォルダに振分けます</source>
        <translation>Distributes files into several folders</translation>
    </message>
</context>
<context>
    <name>vornadel::TRazuvir</name>
    <message>
        <location filename="../main_window.cpp" line="+85"/>
        <source>分割</source>
        <translation>Split</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>再分割</source>
        <translation>Re-split</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>復元</source>
        <translation>Restore</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ReName</source>
        <translation>ReName</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>振分け</source>
        <translation>Distribute</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <location line="+180"/>
        <source>Vornadel: %1</source>
        <translation>Vornadel: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>作業が終わりました</source>
        <translation>The task has ended</translation>
    </message>
</context>
<context>
    <name>vornadel::TReNameTab</name>
    <message>
        <location filename="../tabs/rename_tab.cpp" line="+51"/>
        <source>内部ファイル名を取り出します</source>
        <translation>Renames pieces to their internal names</translation>
    </message>
</context>
<context>
    <name>vornadel::TRestoreTab</name>
    <message>
        <location filename="../tabs/restore_tab.cpp" line="+154"/>
        <source>チェック開始</source>
        <translation>Check</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>復元再開</source>
        <translation>Resume restore</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>復元開始</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>vornadel::TSettingsTab</name>
    <message>
        <location filename="../tabs/settings_tab.cpp" line="+58"/>
        <source>各種設定をします</source>
        <translation>Settings of the program</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>設定の保存先: </source>
        <translation>Settings folder: </translation>
    </message>
</context>
</TS>
