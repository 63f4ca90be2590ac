{* Widgets of a small Delphi library. }
unit Widgets;

interface

uses Classes;

const
  {* How many widgets fit. }
  MaxWidgets  =  16 ;
  {* The default name, spread over two lines. }
  DefaultName: string =
    'widget' deprecated 'use a name of your own';
  Limits: array [0..1] of Integer = (-1, $FF);

type
  {* A point as written. }
  TPt = record X, Y: Integer; end;
  PPt = ^TPt;
  {* A callback with its calling convention. }
  TNotify = procedure(Sender: TObject; const Name: string) of object; stdcall;
  {* Escaped names. }
  TKind = (&Begin, &End, kNone {$IFDEF OLD}, kOld {$ENDIF});

  {* An interface with its GUID. }
  IWidget = interface(IInterface)
    ['{6F1B2C3D-0000-4000-8000-00000000ABCD}']
    {* The widget's size. }
    function GetSize: Integer; safecall;
  end;

  {* The widget class. }
  TWidget = class(TComponent, IWidget)
  private
    FSize: Integer;
    FItems: TStrings;
    FIntf: IWidget;
  public
  class var
    {* How many were made. }
    FCount, FMade: Integer;
  public
    {* A plain field after them. }
    Tag: Integer;
    {* Makes one. }
    constructor Create(AOwner: TComponent); override;
    {* The size. }
    function GetSize: Integer; safecall;
    function GetItem(Index: Integer): string;
    procedure SetItem(Index: Integer; const Value: string);
    {* The old way. }
    procedure Paint; virtual; abstract; deprecated 'use Draw';
    {* Every item. }
    property Items[Index: Integer]: string read GetItem write SetItem; default;
    {* How many were made. }
    class property Count: Integer read FCount;
  published
    {* The size, stored only when not zero. }
    property Size: Integer index 2 read FSize write FSize stored True default 0;
    property Name nodefault;
    {* The interface it implements. }
    property Intf: IWidget read FIntf implements IWidget;
  end;

{* Frees the widget. }
procedure FreeWidget(var W: TWidget); overload; stdcall;
{* Counts (* nested comment *) widgets. }
function CountWidgets(const List: array of TWidget): Integer; cdecl;

var
  {* The widget everybody uses. }
  Main , Spare: TWidget;

implementation

end.
