<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
    <context>
        <name>TAlarm</name>
        <message>
            <source>噴火速報</source>
            <translation>Eruption bulletin</translation>
        </message>
        <message>
            <source>%1　%2
%3</source>
            <translation>%1  %2
%3</translation>
        </message>
    </context>
    <context>
        <name>TCycleOutcome</name>
        <message>
            <source>画像なし</source>
            <translation>no picture</translation>
        </message>
        <message>
            <source>タイムアウト</source>
            <translation>time-out</translation>
        </message>
        <message>
            <source>サーバーエラー</source>
            <translation>server error</translation>
        </message>
        <message>
            <source>名前解決失敗</source>
            <translation>name lookup failed</translation>
        </message>
        <message>
            <source>接続拒否</source>
            <translation>connection refused</translation>
        </message>
        <message>
            <source>接続リセット</source>
            <translation>connection reset</translation>
        </message>
        <message>
            <source>到達不能</source>
            <translation>unreachable</translation>
        </message>
        <message>
            <source>通信エラー</source>
            <translation>network error</translation>
        </message>
        <message>
            <source>転送拒否</source>
            <translation>redirect refused</translation>
        </message>
    </context>
    <context>
        <name>TDateTimePanel</name>
        <message>
            <source>年</source>
            <translation>Y</translation>
        </message>
        <message>
            <source>月</source>
            <translation>M</translation>
        </message>
        <message>
            <source>日</source>
            <translation>D</translation>
        </message>
        <message>
            <source>時</source>
            <translation>h</translation>
        </message>
    </context>
    <context>
        <name>TDaySummaryView</name>
        <message>
            <source>読み込み中…</source>
            <translation>Loading…</translation>
        </message>
        <message>
            <source>クリックするとその時刻の画像を開きます</source>
            <translation>Click to open the picture of that time</translation>
        </message>
        <message>
            <source>キーグラムを読み込めません</source>
            <translation>Cannot read the keogram</translation>
        </message>
    </context>
    <context>
        <name>TDaySummaryWorker</name>
        <message>
            <source>日別: %1 の %2 のまとめを作成しました</source>
            <translation>Days: made the summary of %1 for %2</translation>
        </message>
    </context>
    <context>
        <name>TFeedLine</name>
        <message>
            <source>【訓練】</source>
            <translation>[drill] </translation>
        </message>
        <message>
            <source>【試験】</source>
            <translation>[test] </translation>
        </message>
        <message>
            <source>（訂正）</source>
            <translation> (correction)</translation>
        </message>
        <message>
            <source>（取消）</source>
            <translation> (withdrawal)</translation>
        </message>
        <message>
            <source>これは訓練または試験の情報です。</source>
            <translation>This is a drill or a test.</translation>
        </message>
        <message>
            <source>［XML］</source>
            <translation> [XML]</translation>
        </message>
        <message>
            <source>【取消済】</source>
            <translation> [withdrawn]</translation>
        </message>
        <message>
            <source>%1　噴火時刻 %2</source>
            <translation>%1  eruption at %2</translation>
        </message>
        <message>
            <source>%1　%2</source>
            <translation>%1  %2</translation>
        </message>
        <message>
            <source>%1　%2発表（気象庁防災情報XML）</source>
            <translation>%1  issued by %2 (JMA XML feed)</translation>
        </message>
    </context>
    <context>
        <name>TFileManagerForm</name>
        <message>
            <source>ファイル管理</source>
            <translation>File manager</translation>
        </message>
        <message>
            <source>更新</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>2分毎ファイルを選択</source>
            <translation>Pictures every 2 minutes</translation>
        </message>
        <message>
            <source>1時間毎ファイルを選択</source>
            <translation>Pictures every hour</translation>
        </message>
        <message>
            <source>表示更新</source>
            <translation>Show</translation>
        </message>
        <message>
            <source>このフォルダを削除</source>
            <translation>Delete this folder</translation>
        </message>
        <message>
            <source>この時間以前のファイルを全削除</source>
            <translation>Delete all before this hour</translation>
        </message>
        <message>
            <source>タイムラプス</source>
            <translation>Timelapse</translation>
        </message>
        <message>
            <source>選択したカメラの画像を動画に書き出す</source>
            <translation>Write the chosen camera's pictures as a video</translation>
        </message>
        <message>
            <source>フォルダ:</source>
            <translation>Folder:</translation>
        </message>
        <message>
            <source>画像ビューア</source>
            <translation>Picture viewer</translation>
        </message>
        <message>
            <source>画像ビューア（レベル補正）</source>
            <translation>Picture viewer (levels)</translation>
        </message>
        <message>
            <source>フォルダがありません。</source>
            <translation>The folder does not exist.</translation>
        </message>
        <message>
            <source>カメラのフォルダの外は削除できません。</source>
            <translation>Nothing outside a camera folder can be deleted.</translation>
        </message>
        <message>
            <source>リンクを通るフォルダは削除できません。</source>
            <translation>A folder reached through a link cannot be deleted.</translation>
        </message>
        <message>
            <source>画像 %1 枚（%2 MB）
よろしいですか？</source>
            <translation>%1 pictures (%2 MB)
Are you sure?</translation>
        </message>
        <message>
            <source>%1 の %2より前</source>
            <translation>%1 before %2</translation>
        </message>
        <message>
            <source>yyyy年MM月dd日 hh時</source>
            <translation>yyyy-MM-dd hh:00</translation>
        </message>
        <message>
            <source>このフォルダを削除します。
%1
</source>
            <translation>This folder will be deleted.
%1
</translation>
        </message>
        <message>
            <source>この日の1時間ごとのフォルダ（2分毎の画像）も削除されます。
</source>
            <translation>The day's hour folders (the pictures every 2 minutes) go too.
</translation>
        </message>
        <message>
            <source>削除できなかったファイルまたは読めなかったフォルダが %1 個あります。詳しくはエラーログをご覧ください。</source>
            <translation>%1 files could not be deleted or folders could not be read. See the error log for details.</translation>
        </message>
        <message>
            <source>カメラを選択してください。</source>
            <translation>Choose a camera.</translation>
        </message>
        <message>
            <source>このフォルダはカメラの画像ではありません。</source>
            <translation>This folder holds no camera pictures.</translation>
        </message>
        <message>
            <source>%1の画像はありません。</source>
            <translation>There are no pictures in %1.</translation>
        </message>
        <message>
            <source>%1の画像をすべて削除します。
</source>
            <translation>All pictures in %1 will be deleted.
</translation>
        </message>
        <message>
            <source>日別</source>
            <translation>Days</translation>
        </message>
        <message>
            <source>日ごとのまとめ（キーグラム）を表示</source>
            <translation>Show the summaries of each day (keograms)</translation>
        </message>
        <message>
            <source>日別のまとめはまだありません</source>
            <translation>No day summaries yet</translation>
        </message>
        <message>
            <source>%1 日分</source>
            <translation>%1 days</translation>
        </message>
        <message>
            <source>この時間帯の画像はありません</source>
            <translation>No picture at this time</translation>
        </message>
        <message>
            <source>%1 の画像はもう保存されていません</source>
            <translation>The picture of %1 is no longer kept</translation>
        </message>
    </context>
    <context>
        <name>TFileManagerViewerForm</name>
        <message>
            <source>ファイル管理 - 画像ビューア</source>
            <translation>File manager - picture viewer</translation>
        </message>
    </context>
    <context>
        <name>TFunkaSokuhoForm</name>
        <message>
            <source>噴火速報</source>
            <translation>Eruption bulletins</translation>
        </message>
        <message>
            <source>試行</source>
            <translation>Try</translation>
        </message>
        <message>
            <source>閉じる</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>火山名</source>
            <translation>Volcano</translation>
        </message>
        <message>
            <source>速報種別</source>
            <translation>Kind</translation>
        </message>
        <message>
            <source>発表日時</source>
            <translation>Issued</translation>
        </message>
        <message>
            <source>速報一覧</source>
            <translation>List</translation>
        </message>
        <message>
            <source>速報詳細</source>
            <translation>Details</translation>
        </message>
        <message>
            <source>%1　%2
%3</source>
            <translation>%1  %2
%3</translation>
        </message>
        <message>
            <source>　</source>
            <translation>  </translation>
        </message>
    </context>
    <context>
        <name>THistogramForm</name>
        <message>
            <source>ヒストグラム</source>
            <translation>Histogram</translation>
        </message>
        <message>
            <source>左クリック</source>
            <translation>Left click</translation>
        </message>
        <message>
            <source>右クリック</source>
            <translation>Right click</translation>
        </message>
        <message>
            <source>閉じる</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>リセット</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>更新</source>
            <translation>Refresh</translation>
        </message>
    </context>
    <context>
        <name>TImageFolderSummary</name>
        <message>
            <source>画像フォルダ: %1 MB
画像 %2 枚</source>
            <translation>Picture folder: %1 MB
%2 pictures</translation>
        </message>
        <message>
            <source>
空き: %1 MB</source>
            <translation>
Free: %1 MB</translation>
        </message>
        <message>
            <source>うち噴火: %1 枚（%2 MB）</source>
            <translation>of which 噴火: %1 pictures (%2 MB)</translation>
        </message>
    </context>
    <context>
        <name>TInterfaceLanguage</name>
        <message>
            <source>yyyy/MM/dd hh:mm:ss</source>
            <translation>yyyy-MM-dd hh:mm:ss</translation>
        </message>
        <message>
            <source>yyyy/MM/dd hh:mm</source>
            <translation>yyyy-MM-dd hh:mm</translation>
        </message>
    </context>
    <context>
        <name>TKeogram</name>
        <message>
            <source>明るさ 0–255</source>
            <translation>brightness 0–255</translation>
        </message>
        <message>
            <source>赤み 0–%1</source>
            <translation>red excess 0–%1</translation>
        </message>
    </context>
    <context>
        <name>TLargeImageForm</name>
        <message>
            <source>補正画像をコピー</source>
            <translation>Copy the corrected picture</translation>
        </message>
        <message>
            <source>補正画像を保存</source>
            <translation>Save the corrected picture</translation>
        </message>
        <message>
            <source>オリジナル画像をコピー</source>
            <translation>Copy the original picture</translation>
        </message>
        <message>
            <source>オリジナル画像を保存</source>
            <translation>Save the original picture</translation>
        </message>
        <message>
            <source>Explorerを開く</source>
            <translation>Open the folder</translation>
        </message>
        <message>
            <source>自動レベル補正</source>
            <translation>Auto levels</translation>
        </message>
        <message>
            <source>手動でレベル補正する</source>
            <translation>Manual levels</translation>
        </message>
        <message>
            <source>画像ロック</source>
            <translation>Lock the picture</translation>
        </message>
        <message>
            <source>JPEG・GIF・PNG・Bmp画像 (*JPG *GIF *PNG *BMP)</source>
            <translation>JPEG, GIF, PNG, BMP pictures (*JPG *GIF *PNG *BMP)</translation>
        </message>
        <message>
            <source>すべてのファイル (*)</source>
            <translation>All files (*)</translation>
        </message>
    </context>
    <context>
        <name>TMenuBand</name>
        <message>
            <source>カメラを追加</source>
            <translation>Add a camera</translation>
        </message>
        <message>
            <source>Shift: ファイル管理</source>
            <translation>Shift: file manager</translation>
        </message>
        <message>
            <source>設定</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>移動</source>
            <translation>Move</translation>
        </message>
        <message>
            <source>終了 / Shift: トレイに隠す</source>
            <translation>Quit / Shift: hide in the tray</translation>
        </message>
        <message>
            <source>終了 / Shift: 最小化</source>
            <translation>Quit / Shift: minimise</translation>
        </message>
    </context>
    <context>
        <name>TOrvaneOptionsForm</name>
        <message>
            <source>ウィンドウ</source>
            <translation>Window</translation>
        </message>
        <message>
            <source>スクリーン端に吸着する</source>
            <translation>Snap to screen edges</translation>
        </message>
        <message>
            <source>フレーム拡張方向</source>
            <translation>Tiles grow</translation>
        </message>
        <message>
            <source>横</source>
            <translation>Across</translation>
        </message>
        <message>
            <source>縦</source>
            <translation>Down</translation>
        </message>
        <message>
            <source>フレーム色:</source>
            <translation>Colour:</translation>
        </message>
        <message>
            <source>適用</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>オートレベル補正(要再起動)</source>
            <translation>Auto levels (on restart)</translation>
        </message>
        <message>
            <source>火山カメラ</source>
            <translation>Cameras</translation>
        </message>
        <message>
            <source>表示時間:</source>
            <translation>Show each:</translation>
        </message>
        <message>
            <source>秒</source>
            <translation>s</translation>
        </message>
        <message>
            <source>ループ再生</source>
            <translation>Loop play</translation>
        </message>
        <message>
            <source>アクセス間隔:</source>
            <translation>Interval:</translation>
        </message>
        <message>
            <source>ショートカット</source>
            <translation>Shortcuts</translation>
        </message>
        <message>
            <source>スタートアップ</source>
            <translation>At login</translation>
        </message>
        <message>
            <source>登録</source>
            <translation>On</translation>
        </message>
        <message>
            <source>解除</source>
            <translation>Off</translation>
        </message>
        <message>
            <source>デスクトップに</source>
            <translation>On desktop</translation>
        </message>
        <message>
            <source>設定</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>基本</source>
            <translation>Basic</translation>
        </message>
        <message>
            <source>画像</source>
            <translation>Pictures</translation>
        </message>
        <message>
            <source>噴火速報</source>
            <translation>Bulletins</translation>
        </message>
        <message>
            <source>ネットワーク</source>
            <translation>Network</translation>
        </message>
        <message>
            <source>ログ</source>
            <translation>Log</translation>
        </message>
        <message>
            <source>デフォルト</source>
            <translation>Defaults</translation>
        </message>
        <message>
            <source>閉じる</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>画像フォルダの選択</source>
            <translation>Choose the picture folder</translation>
        </message>
        <message>
            <source>画像保存</source>
            <translation>Saving pictures</translation>
        </message>
        <message>
            <source>自動的に保存する</source>
            <translation>Save automatically</translation>
        </message>
        <message>
            <source>終了時に画像フォルダを削除する</source>
            <translation>Delete the picture folder at exit</translation>
        </message>
        <message>
            <source>毎時画像を取得する(要再起動)</source>
            <translation>Hourly pictures (on restart)</translation>
        </message>
        <message>
            <source>次回:</source>
            <translation>Next:</translation>
        </message>
        <message>
            <source>フォルダ:</source>
            <translation>Folder:</translation>
        </message>
        <message>
            <source>参照</source>
            <translation>Browse</translation>
        </message>
        <message>
            <source>保存期間と空き容量</source>
            <translation>Keeping and free space</translation>
        </message>
        <message>
            <source>保存期間:</source>
            <translation>Keep for:</translation>
        </message>
        <message>
            <source> 日</source>
            <translation> days</translation>
        </message>
        <message>
            <source>無期限</source>
            <translation>for ever</translation>
        </message>
        <message>
            <source>容量の上限:</source>
            <translation>At most:</translation>
        </message>
        <message>
            <source>無制限</source>
            <translation>no cap</translation>
        </message>
        <message>
            <source>最低空き容量:</source>
            <translation>Keep free:</translation>
        </message>
        <message>
            <source>保存を止めない</source>
            <translation>never stop</translation>
        </message>
        <message>
            <source>画像フォルダ: 計算中…</source>
            <translation>Picture folder: counting…</translation>
        </message>
        <message>
            <source>ホームフォルダとその上のフォルダは画像フォルダにできません。
</source>
            <translation>The home folder and the folders above it cannot be the picture folder.
</translation>
        </message>
        <message>
            <source>クリア</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>アクセス</source>
            <translation>Access</translation>
        </message>
        <message>
            <source>ブラウザ</source>
            <translation>Browser</translation>
        </message>
        <message>
            <source>ユーザエージェント</source>
            <translation>User agent</translation>
        </message>
        <message>
            <source>定期的に受信する</source>
            <translation>Poll regularly</translation>
        </message>
        <message>
            <source>サウンド再生</source>
            <translation>Play a sound</translation>
        </message>
        <message>
            <source>サウンドファイル:</source>
            <translation>Sound file:</translation>
        </message>
        <message>
            <source>再生</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>停止</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>気象庁防災情報XMLを受信する</source>
            <translation>Receive the JMA's XML feed</translation>
        </message>
        <message>
            <source>噴火速報と噴火警戒レベルを気象庁のXMLフィードから受け取ります</source>
            <translation>Eruption bulletins and volcanic alert levels from the JMA XML feed</translation>
        </message>
        <message>
            <source>間隔:</source>
            <translation>Every</translation>
        </message>
        <message>
            <source>噴火速報ウィンドウを開く</source>
            <translation>Open the bulletin window</translation>
        </message>
        <message>
            <source>表示言語:</source>
            <translation>Language:</translation>
        </message>
        <message>
            <source>自動</source>
            <translation>Automatic</translation>
        </message>
        <message>
            <source>日本語</source>
            <translation>Japanese</translation>
        </message>
        <message>
            <source>自動: システムの言語（LC_ALL、LC_MESSAGES、LANG）に従います</source>
            <translation>Automatic: the system's language (LC_ALL, LC_MESSAGES, LANG)</translation>
        </message>
        <message>
            <source>次回の起動から有効になります</source>
            <translation>Takes effect at the next start</translation>
        </message>
        <message>
            <source>次回の整理:</source>
            <translation>Next clean-up:</translation>
        </message>
        <message>
            <source>スマホで見る</source>
            <translation>Phone</translation>
        </message>
        <message>
            <source>スマホやほかのパソコンのブラウザで見られるようにする</source>
            <translation>Show the strip in a phone's or another computer's browser</translation>
        </message>
        <message>
            <source>ポート:</source>
            <translation>Port:</translation>
        </message>
        <message>
            <source>見られる所:</source>
            <translation>Seen from:</translation>
        </message>
        <message>
            <source>このパソコンだけ (127.0.0.1)</source>
            <translation>This computer only (127.0.0.1)</translation>
        </message>
        <message>
            <source>家のネットワーク (LAN)</source>
            <translation>Home network (LAN)</translation>
        </message>
        <message>
            <source>LAN では鍵だけが守りです (暗号化されない HTTP)。信頼できる家のネットワークでだけ使ってください。</source>
            <translation>On the LAN the key is the only protection (plain HTTP). Use it on a home network you trust only.</translation>
        </message>
        <message>
            <source>アドレス (鍵つき):</source>
            <translation>Address (with key):</translation>
        </message>
        <message>
            <source>新しい鍵を作る</source>
            <translation>New key</translation>
        </message>
        <message>
            <source>今の鍵はすぐに使えなくなります</source>
            <translation>The current key stops working at once</translation>
        </message>
        <message>
            <source>動作中です (ポート %1)。</source>
            <translation>Running (port %1).</translation>
        </message>
        <message>
            <source>停止しています。</source>
            <translation>Stopped.</translation>
        </message>
        <message>
            <source>このパソコンにはネットワークのアドレスがありません。</source>
            <translation>This computer has no network address.</translation>
        </message>
    </context>
    <context>
        <name>TOrvaneraForm</name>
        <message>
            <source>＋でカメラを追加</source>
            <translation>+ adds a camera</translation>
        </message>
        <message>
            <source>接続中…</source>
            <translation>Connecting…</translation>
        </message>
        <message>
            <source>空き容量が戻ったため画像の保存を再開しました</source>
            <translation>There is free space again: saving pictures again</translation>
        </message>
        <message>
            <source>空き容量不足のため画像の保存を停止しました（空き %1 MB、最低 %2 MB）</source>
            <translation>Stopped saving pictures for want of free space (%1 MB free, at least %2 MB)</translation>
        </message>
        <message>
            <source>空き容量が不足しているため、画像の保存を停止しました。空きができると自動的に再開します。</source>
            <translation>Pictures are not saved: the disk is nearly full. Saving starts again by itself when there is room.</translation>
        </message>
        <message>
            <source>開く</source>
            <translation>Open</translation>
        </message>
        <message>
            <source>設定</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>ファイルマネージャ</source>
            <translation>File manager</translation>
        </message>
        <message>
            <source>噴火速報</source>
            <translation>Eruption bulletins</translation>
        </message>
        <message>
            <source>終了</source>
            <translation>Quit</translation>
        </message>
    </context>
    <context>
        <name>TRetentionRunner</name>
        <message>
            <source>。%1 件は削除できませんでした（エラーログ参照）</source>
            <translation>. %1 could not be deleted (see the error log)</translation>
        </message>
        <message>
            <source>保存期間: 時計（%1）が最新の画像（%2）から1日以上ずれているため、日数による削除をしませんでした。時計を確認してください</source>
            <translation>Retention: the clock (%1) is more than a day off the newest picture (%2), so nothing was deleted by age. Check the clock</translation>
        </message>
        <message>
            <source>保存期間（%1 日）: 画像 %2 枚（%3 MB）、容量の上限（%4 MB）: 画像 %5 枚（%6 MB）を削除しました</source>
            <translation>Deleted by age (%1 days): %2 pictures (%3 MB); by the cap (%4 MB): %5 pictures (%6 MB)</translation>
        </message>
        <message>
            <source>容量の上限（%1 MB）: 画像 %2 枚（%3 MB）を削除しました</source>
            <translation>Deleted by the cap (%1 MB): %2 pictures (%3 MB)</translation>
        </message>
        <message>
            <source>保存期間（%1 日）: 画像 %2 枚（%3 MB）を削除しました</source>
            <translation>Deleted by age (%1 days): %2 pictures (%3 MB)</translation>
        </message>
    </context>
    <context>
        <name>TSelectVolForm</name>
        <message>
            <source>火山カメラ選択</source>
            <translation>Choose a volcano camera</translation>
        </message>
        <message>
            <source>キャンセル</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>火山カメラ</source>
            <translation>Volcano camera</translation>
        </message>
        <message>
            <source>噴火警戒レベル</source>
            <translation>Alert level</translation>
        </message>
    </context>
    <context>
        <name>TSokuhoWatcher</name>
        <message>
            <source>動作中</source>
            <translation>Polling</translation>
        </message>
        <message>
            <source>停止中</source>
            <translation>Stopped</translation>
        </message>
        <message>
            <source>アクセス中</source>
            <translation>Reading</translation>
        </message>
        <message>
            <source>噴火速報取得試行(%1)</source>
            <translation>Bulletin page read (%1)</translation>
        </message>
        <message>
            <source>%1件まで表示</source>
            <translation>First %1 shown</translation>
        </message>
    </context>
    <context>
        <name>TSoundAlarm</name>
        <message>
            <source>サウンドを再生できません: 出力デバイスを開けません</source>
            <translation>Cannot play the sound: no output device could be opened</translation>
        </message>
        <message>
            <source>サウンドファイルがありません: </source>
            <translation>The sound file is missing: </translation>
        </message>
        <message>
            <source>（代わりに %1 を再生します）</source>
            <translation> (playing %1 instead)</translation>
        </message>
        <message>
            <source>サウンドファイルを読めません: </source>
            <translation>Cannot read the sound file: </translation>
        </message>
        <message>
            <source>サウンドを再生できません: サウンドモジュールがないか読み込めません</source>
            <translation>Cannot play the sound: the sound module is missing or cannot be loaded</translation>
        </message>
    </context>
    <context>
        <name>TTileMenu</name>
        <message>
            <source>再生</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>停止</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>前の画像</source>
            <translation>Previous picture</translation>
        </message>
        <message>
            <source>次の画像</source>
            <translation>Next picture</translation>
        </message>
        <message>
            <source>最初の画像</source>
            <translation>First picture</translation>
        </message>
        <message>
            <source>最新の画像</source>
            <translation>Newest picture</translation>
        </message>
        <message>
            <source>拡大表示</source>
            <translation>Enlarge</translation>
        </message>
        <message>
            <source>閉じる</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>%1枚以上で再生できます</source>
            <translation>Plays with %1 pictures or more</translation>
        </message>
    </context>
    <context>
        <name>TTileStatus</name>
        <message>
            <source>接続中…</source>
            <translation>Connecting…</translation>
        </message>
        <message>
            <source>接続できません</source>
            <translation>Cannot connect</translation>
        </message>
        <message>
            <source>保存停止: 空き容量不足</source>
            <translation>Not saving: disk full</translation>
        </message>
        <message>
            <source>更新なし %1分</source>
            <translation>No update %1 min</translation>
        </message>
    </context>
    <context>
        <name>TTimelapseDialog</name>
        <message>
            <source>%1時間%2分</source>
            <translation>%1 h %2 min</translation>
        </message>
        <message>
            <source>%1分%2秒</source>
            <translation>%1 min %2 s</translation>
        </message>
        <message>
            <source>%1秒</source>
            <translation>%1 s</translation>
        </message>
        <message>
            <source>タイムラプス</source>
            <translation>Timelapse</translation>
        </message>
        <message>
            <source>カメラ</source>
            <translation>Camera</translation>
        </message>
        <message>
            <source>開始</source>
            <translation>From</translation>
        </message>
        <message>
            <source>終了</source>
            <translation>To</translation>
        </message>
        <message>
            <source>フレームレート</source>
            <translation>Frame rate</translation>
        </message>
        <message>
            <source>アニメーションGIF</source>
            <translation>Animated GIF</translation>
        </message>
        <message>
            <source>形式</source>
            <translation>Format</translation>
        </message>
        <message>
            <source>自動レベル補正</source>
            <translation>Auto levels</translation>
        </message>
        <message>
            <source>日時を表示</source>
            <translation>Show the time</translation>
        </message>
        <message>
            <source>参照…</source>
            <translation>Browse…</translation>
        </message>
        <message>
            <source>ファイル名</source>
            <translation>File</translation>
        </message>
        <message>
            <source>書き出し</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>閉じる</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>アニメーションGIF (*.gif)</source>
            <translation>Animated GIF (*.gif)</translation>
        </message>
        <message>
            <source>MP4 動画 (*.mp4)</source>
            <translation>MP4 video (*.mp4)</translation>
        </message>
        <message>
            <source>ファイル名を指定してください。</source>
            <translation>Give a file name.</translation>
        </message>
        <message>
            <source>開始が終了より後になっています。</source>
            <translation>The start lies after the end.</translation>
        </message>
        <message>
            <source>%1 は既にあります。置き換えますか？</source>
            <translation>%1 exists already. Replace it?</translation>
        </message>
        <message>
            <source>画像を探しています…</source>
            <translation>Looking for pictures…</translation>
        </message>
        <message>
            <source>キャンセルしています…</source>
            <translation>Cancelling…</translation>
        </message>
        <message>
            <source>キャンセル</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>画像を探しています… %1 枚</source>
            <translation>Looking for pictures… %1</translation>
        </message>
        <message>
            <source>%1 / %2 フレーム</source>
            <translation>%1 / %2 frames</translation>
        </message>
        <message>
            <source>　残り約 %1</source>
            <translation>  about %1 left</translation>
        </message>
        <message>
            <source>
読めない画像 %1 枚（飛ばしました）</source>
            <translation>
%1 unreadable pictures (skipped)</translation>
        </message>
        <message>
            <source>読めない画像を飛ばしました: %1</source>
            <translation>Skipped an unreadable picture: %1</translation>
        </message>
        <message>
            <source>
読めない画像 %1 枚は飛ばしました。</source>
            <translation>
%1 unreadable pictures were skipped.</translation>
        </message>
        <message>
            <source>この範囲に読める画像がありません。ファイルは作りませんでした。</source>
            <translation>No readable picture in this range. No file was made.</translation>
        </message>
        <message>
            <source>この範囲に画像がありません。ファイルは作りませんでした。</source>
            <translation>No picture in this range. No file was made.</translation>
        </message>
        <message>
            <source>キャンセルしました。ファイルは作りませんでした。</source>
            <translation>Cancelled. No file was made.</translation>
        </message>
        <message>
            <source>書き出せませんでした。ファイルは作りませんでした。
</source>
            <translation>The export failed. No file was made.
</translation>
        </message>
        <message>
            <source>フォルダを開く</source>
            <translation>Open the folder</translation>
        </message>
        <message>
            <source>%1 フレームを書き出しました。</source>
            <translation>Wrote %1 frames.</translation>
        </message>
    </context>
    <context>
        <name>TWebLink</name>
        <message>
            <source>スマホで見る</source>
            <translation>Phone view</translation>
        </message>
        <message>
            <source>%1 が鍵で接続しました</source>
            <translation>%1 came in with the key</translation>
        </message>
        <message>
            <source>%1 は鍵を何度も間違えたため 1 分間拒否されます</source>
            <translation>%1 gave wrong keys too often and is refused for a minute</translation>
        </message>
    </context>
    <context>
        <name>TWebServer</name>
        <message>
            <source>アドレス %1 では待ち受けできません。</source>
            <translation>Cannot listen on the address %1.</translation>
        </message>
        <message>
            <source>ソケットを開けません: %1</source>
            <translation>Cannot open a socket: %1</translation>
        </message>
        <message>
            <source>ポート %1 は他のプログラムが使用しています。</source>
            <translation>Port %1 is in use by another program.</translation>
        </message>
        <message>
            <source>ポート %1 はこのユーザーでは使えません。</source>
            <translation>Port %1 cannot be used by this user.</translation>
        </message>
        <message>
            <source>ポート %1 で待ち受けできません: %2</source>
            <translation>Cannot listen on port %1: %2</translation>
        </message>
        <message>
            <source>ウェブサーバーはすでに動作しています。</source>
            <translation>The web server is running already.</translation>
        </message>
        <message>
            <source>ウェブサーバーの鍵が正しくありません。</source>
            <translation>The web server's key is not valid.</translation>
        </message>
    </context>
    <context>
        <name>TWebTexts</name>
        <message>
            <source>火山カメラ</source>
            <translation>Volcano cameras</translation>
        </message>
        <message>
            <source>接続中…</source>
            <translation>Connecting…</translation>
        </message>
        <message>
            <source>ライブ</source>
            <translation>Live</translation>
        </message>
        <message>
            <source>接続が切れました。再接続しています…</source>
            <translation>Connection lost. Reconnecting…</translation>
        </message>
        <message>
            <source>音を有効にする</source>
            <translation>Turn the sound on</translation>
        </message>
        <message>
            <source>音は有効です</source>
            <translation>Sound is on</translation>
        </message>
        <message>
            <source>アラームを止める</source>
            <translation>Stop the alarm</translation>
        </message>
        <message>
            <source>表示中のカメラはありません</source>
            <translation>No camera is shown</translation>
        </message>
        <message>
            <source>画像なし</source>
            <translation>No picture</translation>
        </message>
        <message>
            <source>保存画像</source>
            <translation>Saved pictures</translation>
        </message>
        <message>
            <source>噴火速報・噴火警報</source>
            <translation>Eruption bulletins and warnings</translation>
        </message>
        <message>
            <source>まだ情報はありません</source>
            <translation>Nothing yet</translation>
        </message>
        <message>
            <source>噴火警戒レベル</source>
            <translation>Volcanic alert levels</translation>
        </message>
        <message>
            <source>前の日</source>
            <translation>Day before</translation>
        </message>
        <message>
            <source>次の日</source>
            <translation>Day after</translation>
        </message>
        <message>
            <source>再生</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>停止</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>読み込み中…</source>
            <translation>Loading…</translation>
        </message>
        <message>
            <source>この日の画像はありません</source>
            <translation>No pictures this day</translation>
        </message>
        <message>
            <source>ライブ表示に戻る</source>
            <translation>Back to live</translation>
        </message>
        <message>
            <source>読み込めませんでした</source>
            <translation>Could not load</translation>
        </message>
    </context>
</TS>
