{* Animals and what they do. }
unit Animals;

interface

uses Classes;

type
  {* Anything that lives. }
  TAnimal = class(TComponent)
  private
    FName: string;
  protected
    {* Makes the animal's sound. }
    procedure Speak; virtual;
  public
    {* Age in years. }
    Age: Integer;
    {* Eats whatever is there. }
    procedure Eat; overload;
    {* Eats @code(Food). }
    procedure Eat(const Food: string); overload;
    {* The animal's name. }
    property Name: string read FName write FName;
  end;

  {* A dog. }
  TDog = class(TAnimal)
  public
    procedure Speak; override;
    {* Brings the stick back. }
    procedure Fetch;
    {* Re-declared with a new default. }
    property Name;
  end;

  {* A cat. }
  TCat = class(TAnimal)
  end;

  {* Something one can pat. }
  IPet = interface
    procedure Pat;
  end;

  {* A pet that fetches. }
  IFetcher = interface(IPet)
    procedure Fetch;
  end;

  {* Stands alone. }
  TStone = class
  end;

  {* A point of old. }
  TPoint2 = object
    X, Y: Integer;
    procedure Move(DX, DY: Integer);
  end;

  {* A point with depth. }
  TPoint3 = object(TPoint2)
    Z: Integer;
  end;

implementation

end.
