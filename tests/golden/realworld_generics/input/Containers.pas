{* Containers of today's code: generics, helpers and sealed classes. }
unit Containers deprecated 'use Collections';

{$IFDEF FPC}
  {$mode delphi}{$H+}
  {$modeswitch advancedrecords}
{$ENDIF}
{$macro on}
{$define CONTAINERS_LEVEL := 3}

interface

uses
  SysUtils, Classes;

const
  {* Largest number of items a stack holds. }
  MaxItems = 1024;
{$IF defined(CONTAINERS_LEVEL) and (CONTAINERS_LEVEL >= 2) and (FPC_FULLVERSION >= 30000)}
  Level = CONTAINERS_LEVEL;
{$ELSEIF declared(TObject)}
  Level = 1;
{$ELSE}
  Level = 0;
{$IFEND}
  Origin: record X, Y: Integer; end = (X: 0; Y: (0));

type
  {* A point with arithmetic. }
  TPoint = record
    X, Y: Integer;
    class operator Add(const A, B: TPoint): TPoint;
  end;
  PNode = ^TNode;
  TNode = record
    Data: Pointer;
    Next: PNode;
  end;
  TCompare<T> = reference to function(const A, B: T): Integer;
  TItemEvent = procedure(Sender: TObject; Index: Integer) of object;

  {* A plain box. }
  TBox = class
    FTag: Integer;
  end;

  {* A box for one value of any type. }
  TBox<T> = class(TBox)
  public
    Value: T;
    constructor Create(const AValue: T);
  end;

  {* Last in, first out. }
  TStack<T: class, constructor> = class(TObject)
  strict private
    FItems: array of T;
    class var FCreated: Integer;
  public
    const Growth = 16;
    type
      TItems = array of T;
      {* Walks a stack. }
      TEnumerator = class
        FIndex: Integer;
      end;
    class var Instances: Integer;
    var
      Capacity, Size: Integer;
  strict protected
    function GetItem(Index: Integer): T; virtual;
  public
    [Weak] FOwner: TObject;
    class constructor Create;
    class destructor Destroy;
    procedure Push(const Item: T);
    function Pop: T;
    function Map<R>(const F: TCompare<T>): TStack<R>;
    class property Created: Integer read FCreated;
    property Items[Index: Integer]: T read GetItem; default;
  end;

  {* Stack of components, written the Free Pascal way. }
  generic TObjectStack<T: TComponent> = class(TStack<T>)
    procedure Clear; virtual; abstract;
  end;

  {* A stack of strings. }
  TStringStack = class sealed(TStack<TStringList>)
    function Peek: TStringList;
  end;

  TPackedFlags = packed class
    Flags: set of 0..7;
  end;

  {* More for every stream. }
  TStreamHelper = class helper for TStream
    function ReadLine: string;
  end;

  TPointHelper = record helper for TPoint
    function Length: Double; inline;
  end;

  TIntegerHelper = type helper for Integer
    function ToHex: string;
  end;

  TListHelper = class helper for TList<Integer>
  end;

var
  {* The stack everyone shares. }
  Shared: TStack<TComponent>;
  Compare: TCompare<Integer>;

property Current: TPoint read GetCurrent;

{* Adds two points. }
operator + (const A, B: TPoint) R: TPoint;
operator := (const S: string) R: TPoint; inline;
function Max<T>(const A, B: T): T;
procedure Log(const Fmt: string; const Args: array of const); cdecl; external 'log' name 'log_fmt';

implementation

end.
