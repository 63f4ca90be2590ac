unit UTree;

interface

uses
  UCore, My.Base, UFacade;

type
  /// <summary>Colours; one value is named like a type.</summary>
  TColor = (clRed, TRect, clBlue);

  /// <summary>A tree, see <see cref="My.Base|TThing"/> and <see cref="T:UFacade.TBase"/>.</summary>
  TTree = class(TBase)
  public
    FBounds: TRect;
    FStatus: TStatus;
    FCore: UCore.TStatus;
    /// <summary>Grows over <paramref name="Area"/>.</summary>
    procedure Grow(const Area: TRect; Status: UCore.TStatus);
    function Root: My.Base.TThing;
  end;

  /// <summary>A list of anything.</summary>
  TList<T> = class
  public
    function First: T;
  end;

  /// <summary>Derived by a qualified name.</summary>
  TQualified = class(My.Base.TThing)
  end;

var
  /// <summary>Not the type of UOther.</summary>
  OutFile: Text;

implementation

end.
