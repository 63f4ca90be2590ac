(** Animals and the things they do.
    Read more at @link(https://example.org/zoo?a=1&b=2), or here:@br
    a new line, then@tab a gap. "Quoted @words, (kept) whole" stay as written;
    a < b & c > d.
    @author Ann Author
    @author Bob Builder
    @version 1.0
    @copyright 2023 Zoo & Co.
    @note See @see(TAnimal.Feed, feeding), @see(Plants.TPlant.Grow, plant growth),
    @see(MaxLegs, the leg limit) and @see(Nowhere, nothing at all). *)
unit Animals;

interface

uses
  Plants;

const
  {* The bold tag, as a text. }
  Bold = '<b>';
  {* An ampersand between quotes. }
  Both = 'A & B';
  {* Most legs any animal has. }
  MaxLegs: Integer = 8;
  Pair = (1, 2);
  {* Quotes hide a semicolon, which still ends the linked part. }
  Sep = 'Sep;' + Bold;

resourcestring
  {* Greeting shown at the gate. }
  SHello = 'Hello "visitor"';

type
  TAnimal = class;

  {* Kinds of animals. }
  TKind = (kMammal, kBird, kFish);
  {* Legs between 0 and @see(MaxLegs, MaxLegs). }
  TLegCount = 0..MaxLegs;
  {* Class reference for animals. }
  TAnimalClass = class of TAnimal;
  {* A generic list@tab of numbers, see @link(https://example.org/list?a=1&b=2). More. }
  TNumbers = TList<Integer>;
  {* Two things. }
  TPair = record
    Left: TAnimal;
    Right: TKind;
  end;
  TFeedEvent = procedure(Sender: TAnimal; Food: TPlant) of object;

  {* Walking things. }
  IWalker = interface(IUnknown)
    ['{01234567-89AB-CDEF-0123-456789ABCDEF}']
    {* Walks at its @see(Pace, pace). }
    procedure Walk;
    function GetPace: Integer;
    {* Steps per minute. }
    property Pace: Integer read GetPace;
  end;

  {* Automation access to the zoo. }
  IZooAutomation = dispinterface
    ['{11111111-2222-3333-4444-555555555555}']
    procedure Open; dispid 1;
    property Title: WideString dispid 2;
  end;

  {* A plain point object.@br Second line. }
  TSpot = object
    X, Y: Integer;
    {* Moves the spot. }
    procedure Move(DX, DY: Integer);
  end;

  {* Every animal. Version 2.1 of the model. }
  TAnimal = class(TObject)
  private
    FName: string;
    {* Private helper. }
    procedure Secret;
  protected
    {* Legs of this animal. }
    FLegs: TLegCount;
    FFood: TPlant;
    function GetName: string; virtual;
  public
    {* Makes a named animal.
       @param AName the name, for example "Rex" }
    constructor Create(const AName: string); overload;
    {* Makes an animal of a kind. }
    constructor CreateKind(Kind: TKind);
    destructor Destroy; override;
    {* Feeds the animal with a plant. Uses @see(Name, its name) and
       @see(MaxLegs, the leg limit).
       @param Food what to eat, a @see(TPlant, plant)
       @param Amount how much
       @return True when the animal ate
       @raises EFull when it has eaten too much }
    function Feed(Food: TPlant; Amount: Integer = 1): Boolean; overload; virtual;
    {* @br Starts with a break, so there is no abstract. }
    class function Kind: TKind; virtual; abstract;
    {* Animal name. }
    property Name: string read GetName;
    {* Legs by side. }
    property Legs[Side: Integer]: TLegCount read GetLegs; default;
  published
    {* A free number. }
    property Tag: Integer read FTag write FTag;
  automated
    {* Says something. }
    procedure Speak;
  end;

  {* A @see(TAnimal, animal) that walks. It has four legs. }
  TDog = class(TAnimal, IWalker)
  public
    procedure Walk;
    function GetPace: Integer;
    {* Answers a window message. }
    procedure WMSize(var Msg: TMessage); message WM_SIZE;
  published
    property Tag;
  end;

var
  {* The zoo's animal count. }
  Count, Total: Integer;
  {* Animal on duty, a @see(TDog, dog). }
  Duty: TAnimal;

threadvar
  Local: TSpot;

{* Makes an animal of a kind.
   @param Kind the kind
   @return a new @see(TAnimal, animal) }
function MakeAnimal(Kind: TKind): TAnimal; overload;
{* Makes an animal by name. }
function MakeAnimal(const Name: string): TAnimal; overload;
{* Line one@br line two. }
procedure Reset; stdcall;
{* Broken @see(Nowhere comment: the whole comment is lost. }
procedure Broken;
{* Invalid reference: @see("1st item", first). }
procedure Invalid;
{* Writes a formatted line. }
procedure Log(const Fmt: string; const Args: array of const; out Written: Integer; var Count: Integer);
{* Beeps. }
procedure Beep; external 'user32.dll' name 'MessageBeep';

implementation

end.
