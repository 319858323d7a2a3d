// Mono side of the save codec peer test (tests/save/NrbfPeerTest.cpp).
//   write DIR: serialises the records 0..3 to DIR/mono<v>.bin and dumps their values to DIR/mono<v>.txt
//   read DIR:  deserialises DIR/ours<v>.bin and dumps the values read to DIR/read<v>.txt
// Build(v) must give the same values as PeerRecord(v) in tests/save/NrbfTestSupport.h.
using System;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class Prefs_Data {
  public bool gameAudio;
  public bool gameSound;
  public float soundVolume;
  public float musicVolume;
  public int goldCoins;
  public int highScore;
  public string playerName;
  public bool fbLoggedIn;
  public bool soundMute;
  public bool firstRun;
  public bool tutorialShowed;
  public bool appRated;
  public bool userConsent;
  public int lastLevelStartAnimation;
  public int lastSelectedGameMode;
  public int lastSelectedLevel_Mode1;
  public int lastSelectedLevel_Mode2;
  public bool[] levelsUnlocked_Mode1;
  public int[] levelsStars_Mode1;
  public bool[] levelsUnlocked_Mode2;
  public int[] levelsStars_Mode2;
  public bool mode2Unlocked;
  public bool noAdsPurchased;
  public bool megaOfferPurchased;
  public bool allLevelsUnlocked;
  public int lastSelectedVehicle;
  public bool[] vehiclesUnlocked;
  public int dailyRewardDay;
  public DateTime nextDailyRewardTime;
  public DateTime classicMode_unlockDateTime;
  public DateTime freeMode_unlockDateTime;
  public int dynamicDailyRewardItemNumber1;
  public int scheduledNotificationId;
  public float engineTorque;
  public float brakeTorque;
  public float maxspeed;
  public float engineInertia;
  public float steeringSensitivity;
  public float downForce;
  public float sidewayFriction;
  public bool autoGetVal;
}

// Our files name their own library; map any of them to the class above.
sealed class AnyAssemblyBinder : SerializationBinder {
  public override Type BindToType(string assemblyName, string typeName) {
    return typeName == "Prefs_Data" ? typeof(Prefs_Data) : null;
  }
}

static class Peer {
  static float Bits(uint bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }

  static bool[] Bools(int n, Func<int, bool> f) {
    var a = new bool[n];
    for (int i = 0; i < n; ++i) a[i] = f(i);
    return a;
  }

  static int[] Ints(int n, Func<int, int> f) {
    var a = new int[n];
    for (int i = 0; i < n; ++i) a[i] = f(i);
    return a;
  }

  static Prefs_Data Default() {
    var p = new Prefs_Data();
    p.gameAudio = true;
    p.gameSound = true;
    p.soundVolume = 1.0f;
    p.musicVolume = 0.4f;
    p.firstRun = true;
    p.levelsUnlocked_Mode1 = Bools(20, i => i < 2);
    p.levelsStars_Mode1 = Ints(20, i => i == 0 ? 3 : i == 1 ? 2 : 0);
    p.levelsUnlocked_Mode2 = Bools(20, i => i == 0);
    p.levelsStars_Mode2 = new int[20];
    p.vehiclesUnlocked = Bools(27, i => i == 0 || i == 26);
    p.nextDailyRewardTime = new DateTime(0, DateTimeKind.Unspecified);
    p.classicMode_unlockDateTime = new DateTime(639337933500000000, DateTimeKind.Local);
    p.freeMode_unlockDateTime = new DateTime(639336214500000000, DateTimeKind.Local);
    p.dynamicDailyRewardItemNumber1 = -1;
    p.scheduledNotificationId = -1;
    p.engineTorque = 380.0f;
    p.brakeTorque = 75000.0f;
    p.maxspeed = 240.0f;
    p.engineInertia = 1.5f;
    p.steeringSensitivity = 12.0f;
    p.downForce = 30.0f;
    p.sidewayFriction = 2.0f;
    return p;
  }

  static Prefs_Data Build(int variant) {
    var p = Default();
    if (variant == 0) {
      p.gameAudio = false;
      p.soundVolume = 0.75f;
      p.musicVolume = 0.1f;
      p.goldCoins = 123456;
      p.highScore = -7;
      p.playerName = "Zo\u00eb \u8eca \U0001F697";
      p.fbLoggedIn = true;
      p.firstRun = false;
      p.tutorialShowed = true;
      p.appRated = true;
      p.userConsent = true;
      p.lastLevelStartAnimation = 3;
      p.lastSelectedGameMode = 1;
      p.lastSelectedLevel_Mode1 = 19;
      p.lastSelectedLevel_Mode2 = int.MinValue;
      p.levelsUnlocked_Mode1 = Bools(20, i => i % 3 == 0);
      p.levelsStars_Mode1 = Ints(20, i => i % 4);
      p.levelsUnlocked_Mode2 = Bools(20, i => i < 5);
      p.levelsStars_Mode2 = Ints(20, i => i == 0 ? int.MaxValue : -i);
      p.mode2Unlocked = true;
      p.megaOfferPurchased = true;
      p.lastSelectedVehicle = 26;
      p.vehiclesUnlocked = Bools(27, i => i % 2 == 0);
      p.dailyRewardDay = 6;
      p.nextDailyRewardTime = new DateTime(639337933500000000, DateTimeKind.Local);
      p.classicMode_unlockDateTime = new DateTime(639336672000000000, DateTimeKind.Utc);
      p.freeMode_unlockDateTime = new DateTime(639344036967890120, DateTimeKind.Unspecified);
      p.dynamicDailyRewardItemNumber1 = 4;
      p.maxspeed = Bits(0x80000000u);
      p.engineInertia = float.MaxValue;
      p.steeringSensitivity = float.Epsilon;
      p.downForce = float.PositiveInfinity;
      p.sidewayFriction = Bits(0xffc00000u);
      p.autoGetVal = true;
    } else if (variant == 1) {
      p.playerName = "";
      p.levelsUnlocked_Mode1 = new bool[0];
      p.levelsStars_Mode1 = null;
      p.levelsUnlocked_Mode2 = null;
      p.levelsStars_Mode2 = new int[0];
      p.vehiclesUnlocked = Bools(27, i => i == 13);
      p.nextDailyRewardTime = new DateTime(3155378975999999999, DateTimeKind.Local);
    } else if (variant == 2) {
      var name = new StringBuilder();
      for (int i = 0; i < 200; ++i) name.Append((char)('a' + i % 26));
      p.playerName = name.ToString();
      p.levelsUnlocked_Mode1 = null;
      p.levelsStars_Mode1 = null;
      p.levelsUnlocked_Mode2 = null;
      p.levelsStars_Mode2 = null;
      p.vehiclesUnlocked = null;
    }
    return p;
  }

  static string Value(object v) {
    var inv = CultureInfo.InvariantCulture;
    if (v == null) return "null";
    if (v is bool) return (bool)v ? "true" : "false";
    if (v is int) return ((int)v).ToString(inv);
    if (v is float) return "f" + BitConverter.ToUInt32(BitConverter.GetBytes((float)v), 0).ToString("x8", inv);
    if (v is DateTime) {
      var d = (DateTime)v;
      return d.Ticks.ToString(inv) + ":" + ((int)d.Kind).ToString(inv);
    }
    if (v is string) {
      var s = new StringBuilder("s");
      foreach (byte b in Encoding.UTF8.GetBytes((string)v)) s.Append(b.ToString("x2", inv));
      return s.ToString();
    }
    if (v is bool[]) return "[" + string.Join(",", Array.ConvertAll((bool[])v, b => b ? "1" : "0")) + "]";
    if (v is int[]) return "[" + string.Join(",", Array.ConvertAll((int[])v, i => i.ToString(inv))) + "]";
    return "?" + v.GetType().Name;
  }

  static string Dump(Prefs_Data p) {
    var s = new StringBuilder();
    foreach (FieldInfo f in typeof(Prefs_Data).GetFields(BindingFlags.Instance | BindingFlags.Public))
      s.Append(f.Name).Append('=').Append(Value(f.GetValue(p))).Append('\n');
    return s.ToString();
  }

  static int Main(string[] args) {
    if (args.Length != 2) {
      Console.Error.WriteLine("usage: nrbf_peer write|read DIR");
      return 2;
    }
    string dir = args[1];
    int failures = 0;
    for (int v = 0; v < 4; ++v) {
      if (args[0] == "write") {
        using (var file = File.Create(Path.Combine(dir, "mono" + v + ".bin")))
          new BinaryFormatter().Serialize(file, Build(v));
        File.WriteAllText(Path.Combine(dir, "mono" + v + ".txt"), Dump(Build(v)));
      } else {
        string text;
        try {
          using (var file = File.OpenRead(Path.Combine(dir, "ours" + v + ".bin"))) {
            var formatter = new BinaryFormatter();
            formatter.Binder = new AnyAssemblyBinder();
            text = Dump((Prefs_Data)formatter.Deserialize(file));
          }
        } catch (Exception e) {
          text = "error: " + e.GetType().Name + ": " + e.Message + "\n";
          ++failures;
        }
        File.WriteAllText(Path.Combine(dir, "read" + v + ".txt"), text);
      }
    }
    return failures == 0 ? 0 : 1;
  }
}
